/*
 * Carries out four commands on record files: showing one as JSON, building one from JSON,
 * comparing two, and listing one's texts. The format is known only at run time, so visitFormat
 * turns it into a record type and the work runs in a generic lambda on that type. Dumping and
 * listing stream from mapped bytes that have already passed the check, while comparing reads whole
 * records and parses their JSON. Commands that print must flush standard output at the end, since
 * a failed write may surface only there; the note about a non-canonical file goes to standard
 * error.
 */
#include "inspect/stagedoc_commands.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "host/console.hpp"
#include "host/host_file.hpp"
#include "host/tool_error.hpp"
#include "inspect/canonical_form.hpp"
#include "inspect/json_output.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_texts.hpp"
#include "inspect/json_writer.hpp"
#include "inspect/standard_output.hpp"
#include "inspect/streaming_dump.hpp"

namespace stagegen {
namespace {

// A format given by the caller wins, and the file name is then not looked at. Without one the name
// alone decides, and a name that tells no format is a usage error; the file is not opened here.
DocumentFormat resolvedFormat(const std::filesystem::path& path, std::optional<DocumentFormat> format) {
  if (format) {
    return *format;
  }
  if (const std::optional<DocumentFormat> named = formatOfFileName(displayName(path))) {
    return *named;
  }
  throw ToolError(ExitStatus::usage, displayName(path) + ": 名前から形式がわかりません。--format " + formatNames() +
                                         " で指定してください。");
}

// The sink is copied into the lambda, so the result may outlive the argument, but not what the
// sink itself refers to. The bytes passed on are a view of the text, valid only during the call.
TextSink textSinkOf(const ByteSink& sink) {
  return [sink](std::string_view text) { sink(ByteSpan(reinterpret_cast<const Byte*>(text.data()), text.size())); };
}

// Reads the file's record and passes it to `use` as the format's type; the
// file's bytes are released first.
template <class Use>
void withRecordOf(const std::filesystem::path& path, DocumentFormat format, Use&& use) {
  visitFormat(format, [&](auto type) {
    using Record = typename decltype(type)::type;
    const Record record = readRecordFile<Record>(readInputFile(path), displayName(path));
    use(record);
  });
}

// Calls use(std::type_identity<Record>{}, bytes, name) with the format's
// record type and the file's bytes, held once, for a StreamingDump, once the
// whole file is known to hold a Record: a dump of a malformed file fails
// before anything of it is shown or written, as it does when the record is
// read whole first.
template <class Use>
void withStreamedRecordOf(const std::filesystem::path& path, DocumentFormat format, Use&& use) {
  // Must live until `use` returns, since the spans given to the check and to `use` point into it.
  const InputFileBytes file = mapInputFile(path);
  const std::string name = displayName(path);
  visitFormat(format, [&](auto type) {
    using Record = typename decltype(type)::type;
    checkRecordFile<Record>(file.bytes(), name);
    use(type, file.bytes(), name);
  });
}

// An empty path means bytes left behind the record, where there is no leaf to name. Otherwise the
// path is that of the value or list count whose written bytes first differ from the file.
void reportNonCanonical(const std::string& name, const NonCanonicalPlace& place) {
  const std::string where = name + ": " + bytePlace(place.offset);
  writeConsole(
      ConsoleStream::standardError,
      place.path.empty()
          ? where + ": 記録の後ろに余分なバイトがあり、正規の形ではありません (build で書き戻すと除かれます)。\n"
          : where + " (" + place.path +
                "): 正規の形ではありません (build で書き戻すと、ここからのバイトが変わります)。\n");
}

// The line and column (from 1) of the byte at `offset` of the file.
std::pair<int, int> lineAndColumn(const std::filesystem::path& path, std::size_t offset) {
  std::ifstream file(path, std::ios::binary);
  int line = 1;
  int column = 1;
  char byte = 0;
  for (std::size_t index = 0; index < offset && file.get(byte); ++index) {
    column = byte == '\n' ? 1 : column + 1;
    line += byte == '\n' ? 1 : 0;
  }
  return {line, column};
}

// The JSON file, parsed as it is read.
JsonDocument parsedJson(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Opening a directory as a stream succeeds on some platforms, so a good stream alone does not
  // show that there is a file to parse.
  if (!file || !std::filesystem::is_regular_file(path)) {
    readInputFile(path);  // throws the tools' message for a missing or unreadable file
  }
  try {
    // A parse error tells only a byte count, so the file is opened again and walked to find the
    // line: byte 7 becomes offset 6, and 0 stays 0, because subtracting from it would wrap around.
    return parseJsonText(file);
  } catch (const nlohmann::json::parse_error& error) {
    // error.byte counts from 1 up to the byte where reading stopped.
    const auto [line, column] = lineAndColumn(path, error.byte == 0 ? 0 : error.byte - 1);
    throw InputError::atLine(displayName(path), line, column,
                             "JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)");
  }
}

// The dump of a file as a parsed document, for comparing.
JsonDocument documentOf(const std::filesystem::path& path, DocumentFormat format) {
  std::string text;
  withRecordOf(path, format, [&](const auto& record) { text = jsonTextOf(formatName(format), record); });
  return JsonDocument::parse(text);
}

// A null pointer stands for a value that one side lacks, and so is shown differently from a JSON
// null. The indent of -1 keeps even a whole object on one line.
std::string shownValue(const JsonDocument* value) {
  return value ? value->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict) : std::string("(なし)");
}

void differenceLine(const JsonPath& path, const JsonDocument* first, const JsonDocument* second) {
  writeStandardOutput(path.text() + ": " + shownValue(first) + " → " + shownValue(second) + "\n");
}

// Prints the differences below `path`; whether there are any.
bool compareValues(const JsonDocument& first, const JsonDocument& second, JsonPath& path) {
  bool differ = false;
  if (first.is_object() && second.is_object()) {
    // This pass handles the keys of `first`, both shared and missing from `second`; the next takes
    // only keys that `first` lacks, so no shared key is reported twice.
    for (const auto& [key, value] : first.items()) {
      const JsonPath::Step step(path, key);
      const auto other = second.find(key);
      if (other == second.end()) {
        differenceLine(path, &value, nullptr);
        differ = true;
      } else {
        // The recursive call stands before `|| differ`, since the other order would skip it after
        // the first difference and leave later ones unprinted.
        differ = compareValues(value, *other, path) || differ;
      }
    }
    for (const auto& [key, value] : second.items()) {
      if (!first.contains(key)) {
        const JsonPath::Step step(path, key);
        differenceLine(path, nullptr, &value);
        differ = true;
      }
    }
    return differ;
  }
  if (first.is_array() && second.is_array()) {
    // Elements are matched by index alone. Comparing [1,2] with [0,1,2] therefore gives three
    // lines: 1 → 0, 2 → 1, and a missing value → 2.
    for (std::size_t index = 0; index < std::max(first.size(), second.size()); ++index) {
      const JsonPath::Step step(path, index);
      if (index >= first.size()) {
        differenceLine(path, nullptr, &second[index]);
        differ = true;
      } else if (index >= second.size()) {
        differenceLine(path, &first[index], nullptr);
        differ = true;
      } else {
        differ = compareValues(first[index], second[index], path) || differ;
      }
    }
    return differ;
  }
  // Reached by plain values and by values of different kinds, such as an object against an array,
  // which are shown whole on one line. Numbers compare by value, so 1 and 1.0 are equal.
  if (first != second) {
    differenceLine(path, &first, &second);
    return true;
  }
  return false;
}

}  // namespace

void dumpDocument(const std::string& input, std::optional<DocumentFormat> format,
                  const std::optional<std::string>& output) {
  const std::filesystem::path path = hostPath(input);
  const DocumentFormat resolved = resolvedFormat(path, format);
  withStreamedRecordOf(path, resolved, [&](auto type, ByteSpan bytes, const std::string& name) {
    using Record = typename decltype(type)::type;
    // Set while the dump is written and reported only after the output is complete, so a dump that
    // fails gives its error without this note.
    std::optional<NonCanonicalPlace> place;
    const auto writeDump = [&](const TextSink& sink) {
      JsonPrinter printer(sink);
      place = streamDocument<Record>(bytes, name, formatName(resolved), printer);
    };
    if (output) {
      replaceFileAtomically(hostPath(*output), [&](const ByteSink& write) { writeDump(textSinkOf(write)); });
    } else {
      writeDump(writeStandardOutput);
      flushStandardOutput();
    }
    if (place) {
      reportNonCanonical(name, *place);
    }
  });
}

void buildDocument(const std::string& json, const std::string& output, std::optional<DocumentFormat> format) {
  const std::filesystem::path jsonPath = hostPath(json);
  const std::string name = displayName(jsonPath);
  JsonDocument document = parsedJson(jsonPath);
  // A document that is not an object gets the end iterator, and so the same refusal as one without
  // the key.
  const auto named = document.is_object() ? document.find("format") : document.end();
  if (named == document.end() || !named->is_string()) {
    throw InputError::inFile(name, "/format: 形式 (" + formatNames() + ") の名前がありません");
  }
  const std::optional<DocumentFormat> documentFormat = formatNamed(named->get_ref<const std::string&>());
  if (!documentFormat) {
    throw InputError::inFile(name, "/format: 形式は " + formatNames() + " のどれかでなければなりません");
  }
  // The document's own format decides the record type; the caller's can only confirm it.
  if (format && *format != *documentFormat) {
    throw InputError::inFile(name, "/format: 形式が " + std::string(formatName(*format)) + " ではなく " +
                                       std::string(formatName(*documentFormat)) + " です");
  }
  visitFormat(*documentFormat, [&](auto type) {
    using Record = typename decltype(type)::type;
    Record record;
    // The record is read in full before the output is touched, so refused JSON leaves an existing
    // output file as it was.
    JsonReader(document, name).readDocument(record);
    // Releases the parsed tree before writing, as the record now holds what is needed. `named`
    // points into the old tree and must not be used from here on.
    document = JsonDocument();
    replaceFileAtomically(hostPath(output), [&](const ByteSink& write) { streamRecordFile(record, write); });
  });
}

bool diffDocuments(const std::string& first, const std::string& second, std::optional<DocumentFormat> format) {
  const std::filesystem::path firstPath = hostPath(first);
  const std::filesystem::path secondPath = hostPath(second);
  const DocumentFormat firstFormat = resolvedFormat(firstPath, format);
  const DocumentFormat secondFormat = resolvedFormat(secondPath, format);
  // A given format applies to both files, so this can fail only when the names decide, and it does
  // so before either file is read.
  if (firstFormat != secondFormat) {
    throw ToolError(ExitStatus::usage, displayName(firstPath) + " (" + std::string(formatName(firstFormat)) + ") と " +
                                           displayName(secondPath) + " (" + std::string(formatName(secondFormat)) +
                                           ") は形式が違うので比べられません。");
  }
  // Both documents are complete before anything is printed, so a malformed second file leaves no
  // partial comparison.
  const JsonDocument firstDocument = documentOf(firstPath, firstFormat);
  const JsonDocument secondDocument = documentOf(secondPath, secondFormat);
  JsonPath path;
  const bool differ = compareValues(firstDocument, secondDocument, path);
  // A failed write must end in an error here, not in a result that looks like a finished
  // comparison.
  flushStandardOutput();
  return differ;
}

void listTexts(const std::string& input, std::optional<DocumentFormat> format) {
  const std::filesystem::path path = hostPath(input);
  const DocumentFormat resolved = resolvedFormat(path, format);
  withStreamedRecordOf(path, resolved, [&](auto type, ByteSpan bytes, const std::string& name) {
    using Record = typename decltype(type)::type;
    TextLines lines(writeStandardOutput);
    StreamingDump<TextLines>(bytes, name, lines, false).template writeDocument<Record>(formatName(resolved));
  });
  // Comes after the lambda has returned and `lines` is gone, so that everything written through it
  // is covered.
  flushStandardOutput();
}

}  // namespace stagegen
