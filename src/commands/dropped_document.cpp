/*
 * Turns a command line of existing files and folders into conversions between binary files and
 * their JSON, and runs them. droppedFiles decides whether the arguments are a drop at all;
 * convertDrop then pairs files with results by name and has convertDroppedDocument do the work. A
 * file given itself is converted in the direction its name says, a pair found in a folder by its
 * write times. Those times are read again before each conversion, so an earlier one in the run can
 * affect a later one.
 */
#include "commands/dropped_document.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/tool_error.hpp"
#include "commands/stagedoc_commands.hpp"
#include "console/console.hpp"
#include "files/file_names.hpp"
#include "files/host_file.hpp"
#include "inspect/document_format.hpp"

namespace stagegen {
namespace {

// Whether the name ends in ".json", each letter in either case (".json"
// alone is the JSON of a binary file without a name, which has no format).
bool endsWithJson(const std::string& name) {
  constexpr std::string_view lower = ".json";
  constexpr std::string_view upper = ".JSON";
  // The minimum keeps the start from wrapping below zero for a short name: "a.js" gives a tail of
  // 4 characters, which the length test turns away.
  const std::string_view tail = std::string_view(name).substr(name.size() - std::min(name.size(), lower.size()));
  if (tail.size() != lower.size()) {
    return false;
  }
  std::size_t index = 0;
  for (const char letter : tail) {
    if (letter != lower[index] && letter != upper[index]) {
      return false;
    }
    ++index;
  }
  return true;
}

// A result that was changed after its source holds work (edits of the JSON,
// or a binary file saved again by the editor) that converting the source
// again would overwrite.
void refuseNewerResult(const DroppedDocument& document) {
  std::error_code error;
  const auto resultTime = std::filesystem::last_write_time(hostPath(document.output), error);
  if (error) {
    return;  // no result yet
  }
  const auto sourceTime = std::filesystem::last_write_time(hostPath(document.input), error);
  // Equal times pass, so only a strictly newer result is kept; a source whose time cannot be read
  // is let through to the conversion.
  if (error || resultTime <= sourceTime) {
    return;
  }
  const std::string result = displayName(hostPath(document.output));
  const std::string source = displayName(hostPath(document.input));
  const std::string kept = document.build ? result + " の変更" : "JSON の編集";
  const std::string instead = document.build
                                  ? result + " の JSON を作り直すには、" + result + " をドロップしてください。"
                                  : "JSON を " + source + " に戻すには、" + result + " をドロップしてください。";
  throw ToolError(ExitStatus::cannotWrite,
                  document.output + ": " + source + " より新しいので、上書きしませんでした（" + kept +
                      "が失われないように）。" + instead,
                  ErrorKind::newerResult);
}

// The kinds of files that convert, by the endings of their names, for
// messages: ".stg4_1010、.cha、.flw、.dat".
std::string convertibleEndings() {
  std::vector<std::string_view> endings;
  for (const DocumentFormatEntry& entry : documentFormats) {
    if (std::find(endings.begin(), endings.end(), entry.ending) == endings.end()) {
      endings.push_back(entry.ending);
    }
  }
  std::string text;
  for (const std::string_view ending : endings) {
    text += (text.empty() ? "" : "、") + std::string(ending);
  }
  return text;
}

// The format is looked up by the binary file's name in both directions: for "a.dat.json" built
// into "a.dat", the name asked about is "a.dat". The contents are not read here.
bool converts(const DroppedDocument& document) {
  const std::string& binary = document.build ? document.output : document.input;
  return formatOfFileName(displayName(hostPath(binary))).has_value();
}

// The conversions of a folder's files, a pair of a binary file and its JSON
// at a time, in the order of their names.
void addFolder(const std::filesystem::path& folder, const std::string& given, std::vector<DroppedDocument>& into) {
  std::vector<std::string> names;
  std::error_code error;
  // Subfolders are passed over, not entered. When the folder cannot be opened, the iterator is at
  // its end at once, and the test behind the loop throws.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) {
      names.push_back(displayName(entry.path()));
    }
  }
  if (error) {
    throw ToolError(ExitStatus::missingInput, given + ": フォルダーの中を読めません。", ErrorKind::missingFile);
  }
  // The binary searches below rely on this order.
  std::sort(names.begin(), names.end());
  const std::string prefix = given.ends_with('/') || given.ends_with('\\') ? given : given + "/";
  for (const std::string& name : names) {
    const DroppedDocument document = droppedDocument(prefix + name);
    const std::string& binary = document.build ? document.output : document.input;
    const std::string json = binary + ".json";
    const bool hasBinary = std::binary_search(names.begin(), names.end(), displayName(hostPath(binary)));
    // Without this skip a pair would be converted twice: "a.dat" comes up first and settles the
    // direction, then "a.dat.json" ends here. A JSON without its binary file goes on to be built.
    if (document.build && hasBinary) {
      continue;  // the pair is its binary file's
    }
    if (!document.build && std::binary_search(names.begin(), names.end(), displayName(hostPath(json)))) {
      const auto binaryTime = std::filesystem::last_write_time(hostPath(binary), error);
      const auto jsonTime = std::filesystem::last_write_time(hostPath(json), error);
      // With equal times the binary file is dumped over the JSON. The source chosen is thus not
      // older than its result, which refuseNewerResult needs to let the pair through.
      if (!error && jsonTime > binaryTime) {
        into.push_back(DroppedDocument{json, binary, true});
        continue;
      }
    }
    into.push_back(document);
  }
}

// The match is exact, so a file named like a command can come first in a drop only with a path, as
// in "./dump".
bool isCommandName(const std::string& argument) {
  for (const char* command : {"dump", "build", "diff", "texts", "textconv", "help"}) {
    if (argument == command) {
      return true;
    }
  }
  return false;
}

void writeWritten(const std::string& file) {
  const std::filesystem::path path = hostPath(file);
  std::error_code error;
  // The file is already written, so an unreadable size only shortens the message.
  const auto size = std::filesystem::file_size(path, error);
  writeConsole(ConsoleStream::standardOutput,
               displayName(path) + " を書き込みました" +
                   (error ? std::string("。\n") : "（" + std::to_string(size) + " バイト）。\n"));
}

}  // namespace

DroppedDocument droppedDocument(const std::string& file) {
  if (endsWithJson(file)) {
    // 5 is the length of ".json": of the 12 characters of "map.dat.json" the first 7, "map.dat",
    // name the result.
    return DroppedDocument{file, file.substr(0, file.size() - 5), true};
  }
  return DroppedDocument{file, file + ".json", false};
}

std::optional<Drop> droppedFiles(const std::vector<std::string>& arguments) {
  if (arguments.empty() || isCommandName(arguments.front())) {
    return std::nullopt;
  }
  Drop drop;
  drop.single = arguments.size() == 1;
  drop.firstName = arguments.front();
  for (const std::string& argument : arguments) {
    std::error_code error;
    const auto status = std::filesystem::status(hostPath(argument), error);
    // One such argument makes the whole command line no drop, even behind files already collected.
    if (argument.starts_with('-') || error) {
      return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
      drop.single = false;
      if (argument == arguments.front()) {
        drop.firstName = argument + "/.";  // a name in the folder
      }
    } else if (!std::filesystem::is_regular_file(status)) {
      return std::nullopt;
    }
    drop.names.push_back(argument);
  }
  return drop;
}

// The refusal comes before either conversion starts, so a newer result stays untouched. No format
// is passed on: a dump takes it from the name, a build from the JSON.
void convertDroppedDocument(const DroppedDocument& document) {
  if (!converts(document)) {
    throw ToolError(ExitStatus::usage, document.input + ": stagedoc で変換できるのは、名前が " + convertibleEndings() +
                                           " で終わるファイルと、その名前に .json を付けた JSON のファイルです。");
  }
  refuseNewerResult(document);
  if (document.build) {
    try {
      buildDocument(document.input, document.output, std::nullopt);
    } catch (const ToolError& error) {
      // What is to be corrected is in the JSON, at the place the message names.
      if (error.kind() == ErrorKind::tableEntry) {
        throw ToolError(error.status(), error.what(), ErrorKind::jsonEntry);
      }
      throw;
    }
  } else {
    dumpDocument(document.input, std::nullopt, document.output);
  }
}

void convertDrop(const Drop& drop) {
  if (drop.single) {
    convertDroppedDocument(droppedDocument(drop.names.front()));
    return;
  }
  std::vector<DroppedDocument> conversions;
  // All conversions are collected before the first one runs, so an unreadable folder throws before
  // anything is written, and results written later are not taken as further input.
  for (const std::string& name : drop.names) {
    std::error_code error;
    if (std::filesystem::is_directory(hostPath(name), error)) {
      addFolder(hostPath(name), name, conversions);
    } else {
      conversions.push_back(droppedDocument(name));
    }
  }
  std::optional<ToolError> firstFailure;
  std::size_t failures = 0;
  for (const DroppedDocument& document : conversions) {
    // Tested ahead of convertDroppedDocument, which would throw and be counted as a failure: a
    // folder that also holds unrelated files can still succeed.
    if (!converts(document)) {
      writeConsole(ConsoleStream::standardOutput, displayName(hostPath(document.input)) +
                                                      ": 変換できる種類のファイルではないので、そのままにしました。\n");
      continue;
    }
    try {
      convertDroppedDocument(document);
      writeWritten(document.output);
    } catch (const ToolError& error) {
      writeConsole(ConsoleStream::standardError, std::string(error.what()) + "\n");
      // The first failure gives the run its status and kind, while the count covers them all: if
      // the 2nd and 4th of five files fail, the final error has the 2nd's status and says 2.
      if (!firstFailure) {
        firstFailure = error;
      }
      ++failures;
    }
  }
  if (firstFailure) {
    throw ToolError(firstFailure->status(),
                    "変換できなかったファイルが " + std::to_string(failures) + " 個あります（理由は上のとおりです）。",
                    firstFailure->kind());
  }
}

}  // namespace stagegen
