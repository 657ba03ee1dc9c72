#include "fuzz/input_checks.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "codepage/code_page_932.hpp"
#include "examples/stage_info_csv.hpp"
#include "inspect/document_edit.hpp"
#include "inspect/document_format.hpp"
#include "inspect/document_text.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "json/json_patch.hpp"
#include "palette/carried_stage.hpp"
#include "palette/palette_files.hpp"
#include "records/command.hpp"
#include "records/payload_layouts.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/csv_rows.hpp"
#include "stageinfo/map_stage_infos.hpp"
#include "stageinfo/stage_info.hpp"
#include "stageinfo/stage_info_table.hpp"
#include "stageinfo/table_encoding.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen::fuzzing {
namespace {

[[noreturn]] void report(const std::string& fileName, const std::string& what) {
  throw Finding(fileName + ": " + what);
}

// Whether `text` is well-formed UTF-8, as every message must be: a message
// that echoed the file's Shift_JIS bytes would be garbled on the console.
bool isUtf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    if (length > text.size() - index) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[index + k]) & 0xC0U) != 0x80U) {
        return false;
      }
    }
    index += length;
  }
  return true;
}

// The most lines of a refusal of the stage information table: 20 problems and
// the count of the others.
constexpr std::size_t longestTableRefusal = 21;

// A refusal is one line for the user that names the file first, or for a
// text file up to `maximumLines` such lines.
void checkRefusal(const InputError& error, const std::string& fileName, std::size_t inputSize,
                  std::size_t maximumLines = 1) {
  const std::string message = error.what();
  if (error.file() != fileName) {
    report(fileName, "a refusal that does not start with the file's name: " + message);
  }
  if (message.find('\r') != std::string::npos) {
    report(fileName, "a refusal with a carriage return: " + message);
  }
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= message.size(); ++lines) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    if (message.compare(start, fileName.size() + 1, fileName + ":") != 0) {
      report(fileName, "a refusal line that does not start with the file's name: " + message);
    }
    start = end + 1;
  }
  if (lines > maximumLines) {
    report(fileName, "a refusal of more than " + std::to_string(maximumLines) + " lines: " + message);
  }
  // Line ends separate the lines counted above; nothing else below a space.
  if (std::any_of(message.begin(), message.end(), [](char byte) { return byte >= 0 && byte < 0x20 && byte != '\n'; })) {
    report(fileName, "a refusal with a control character: " + message);
  }
  if (!isUtf8(message)) {
    report(fileName, "a refusal that is not UTF-8 text");
  }
  if (error.offset() && *error.offset() > inputSize) {
    report(fileName, "a refusal at offset " + std::to_string(*error.offset()) + " behind the end of " +
                         std::to_string(inputSize) + " bytes: " + message);
  }
}

// The reader's record, or nothing when the reader refuses the input.
template <class Read>
auto readOrRefuse(const std::string& fileName, std::size_t inputSize, Read read, std::size_t maximumLines = 1)
    -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const InputError& error) {
    checkRefusal(error, fileName, inputSize, maximumLines);
    return std::nullopt;
  }
}

// --- The binary record files ---

// The bytes that stagedoc's build makes of a dump.

template <class Record>
ByteBuffer builtBytesOf(const std::string& dump, const std::string& fileName) {
  try {
    return builtFileOf<Record>(dump, fileName);
  } catch (const std::exception& error) {
    report(fileName, std::string("the dump does not build: ") + error.what());
  }
  return {};
}

// A record file's format: the record it holds, the file's name in messages
// and stagedoc's name of the format.
template <class Record>
struct RecordFormat {
  std::string fileName;
  DocumentFormat format;
};

template <class Record>
ByteBuffer bytesOf(const RecordFormat<Record>& /*format*/, const Record& record) {
  return writeRecordFile(record);
}

// Reads the file as the tools do; nothing when the reader refuses it.
template <class Record>
std::optional<Record> readRecord(const RecordFormat<Record>& format, ByteSpan input) {
  const std::string fileName = format.fileName;
  return readOrRefuse(fileName, input.size(), [&] { return readRecordFile<Record>(input, fileName); });
}

// The message of the InputError that `run` throws; nothing when it throws none.
template <class Run>
std::optional<std::string> refusalOf(Run run) {
  try {
    run();
  } catch (const InputError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

// stagedoc's dump, streamed from the file's bytes, and the check before it
// refuse what the reader refuses with the reader's very message; the dump of
// a record that reads holds every byte of the file: it builds back into the
// file, and it is JsonWriter's of the record exactly when writing the record
// back gives the file.
template <class Record>
void checkStreamedDump(const RecordFormat<Record>& format, ByteSpan input, const std::optional<Record>& record) {
  const std::string fileName = format.fileName;
  const std::optional<std::string> refusal =
      record ? std::nullopt : refusalOf([&] { readRecordFile<Record>(input, fileName); });
  if (refusalOf([&] { stagegen::checkRecordFile<Record>(input, fileName); }) != refusal) {
    report(fileName, "stagedoc's check of the file refuses other than the reader");
  }
  std::string json;
  if (refusalOf([&] {
        JsonPrinter printer([&](std::string_view chunk) { json += chunk; });
        streamDocument<Record>(input, fileName, "fuzz", printer);
      }) != refusal) {
    report(fileName, "stagedoc's streamed dump refuses other than the reader");
  }
  if (!record) {
    return;
  }
  const bool canonical = std::ranges::equal(bytesOf(format, *record), input);
  if ((json == jsonTextOf("fuzz", *record)) != canonical) {
    report(fileName, canonical ? "stagedoc's streamed dump of a canonical file differs from the dump of the record"
                               : "stagedoc's streamed dump of a file not in canonical form is the dump of the record");
  }
  const std::string_view name = formatName(format.format);
  std::string named;
  JsonPrinter printer([&](std::string_view chunk) { named += chunk; });
  streamDocument<Record>(input, fileName, name, printer);
  if (!std::ranges::equal(builtBytesOf<Record>(named, fileName), input)) {
    report(fileName, "stagedoc's build of the streamed dump does not give the file back");
  }
}

// Whether `placed` is `text` line by line, with notes ("  # ...") at the ends
// of some lines.
bool isNotedText(std::string_view placed, std::string_view text) {
  while (!text.empty() || !placed.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t placedEnd = placed.find('\n');
    if ((end == std::string_view::npos) != (placedEnd == std::string_view::npos)) {
      return false;
    }
    const std::string_view line = text.substr(0, end);
    const std::string_view placedLine = placed.substr(0, placedEnd);
    if (placedLine != line && !(placedLine.starts_with(line) && placedLine.substr(line.size()).starts_with("  # "))) {
      return false;
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
    placed.remove_prefix(placedEnd + 1);
  }
  return true;
}

// git's text conversion shows any input without failing: a file that reads
// exactly as its dump, one that does not with the reader's message; the
// placed form is the same text with notes at the ends of lines.
template <class Record>
void checkGitText(const RecordFormat<Record>& format, ByteSpan input, const std::optional<Record>& record) {
  const std::string fileName = format.fileName;
  const DocumentFormat documentFormat = format.format;
  std::string text;
  std::string placed;
  try {
    writeGitText(input, fileName, documentFormat, GitTextForm::dump, [&](std::string_view chunk) { text += chunk; });
    writeGitText(input, fileName, documentFormat, GitTextForm::placed,
                 [&](std::string_view chunk) { placed += chunk; });
  } catch (const std::exception& error) {
    report(fileName, std::string("stagedoc's text for git fails: ") + error.what());
  }
  if (!isNotedText(placed, text)) {
    report(fileName, "stagedoc's placed text for git is not its text with notes at the ends of lines");
  }
  if (record) {
    std::string dump;
    writeDump(input, fileName, documentFormat, [&](std::string_view chunk) { dump += chunk; });
    if (text != dump) {
      report(fileName, "stagedoc's text for git differs from the dump of a file that reads");
    }
  } else if (const std::optional<std::string> refusal = refusalOf([&] { readRecordFile<Record>(input, fileName); });
             !refusal || text.find("\n" + *refusal + "\n") == std::string::npos) {
    report(fileName, "stagedoc's text for git does not show the reader's refusal");
  }
}

// Whatever the input, a record that reads writes bytes that read back as the
// same record, all of them and nothing more, and write again identically.
template <class Record>
void checkRecordFile(const RecordFormat<Record>& format, ByteSpan input) {
  const std::optional<Record> record = readRecord(format, input);
  checkStreamedDump(format, input, record);
  checkGitText(format, input, record);
  if (!record) {
    return;
  }
  const std::string fileName = format.fileName;
  const ByteBuffer written = bytesOf(format, *record);
  std::optional<Record> again;
  ByteReader reader(written, fileName);
  try {
    readRecord(reader, again.emplace());
  } catch (const InputError& error) {
    report(fileName, std::string("the written record does not read back: ") + error.what());
  }
  if (!reader.atEnd()) {
    report(fileName, "the written record reads back from " + std::to_string(reader.offset()) + " of its " +
                         std::to_string(written.size()) + " bytes");
  }
  if (!(*again == *record)) {
    report(fileName, "the written record reads back as another record");
  }
  if (bytesOf(format, *again) != written) {
    report(fileName, "the record read back writes other bytes");
  }
  if (builtBytesOf<Record>(jsonTextOf("fuzz", *record), fileName) != written) {
    report(fileName, "stagedoc's build of the dump gives other bytes than writing the record");
  }
}

// A palette run checks its template stage without building it and writes
// what it does not edit as the file's own bytes: it must refuse exactly what
// the reader refuses, with the same message and the notices met before it,
// and otherwise give the bytes and notices of writing the record that the
// reader makes. A refused stage's bytes are not compared: the write follows
// the check and may have passed some on, which a tool's result never shows.
void checkCarriedStage(ByteSpan input) {
  const std::string fileName(palette_files::templateStage);
  const auto collect = [](std::string& notices) {
    return NoticeSink([&notices](std::string_view notice) { notices += notice; });
  };
  std::string readNotices;
  ByteBuffer written;
  const std::optional<std::string> readRefusal = refusalOf([&] {
    written = writeRecordFile(readRecordFile<Stage>(input, fileName, collect(readNotices)), collect(readNotices));
  });
  std::string carriedNotices;
  ByteBuffer carried;
  const std::optional<std::string> carriedRefusal = refusalOf([&] {
    const CarriedStage stage(input, fileName, collect(carriedNotices));
    stage.write([&carried](ByteSpan chunk) { carried.insert(carried.end(), chunk.begin(), chunk.end()); },
                collect(carriedNotices));
  });
  if (carriedRefusal != readRefusal) {
    report(fileName, "the carried stage is refused otherwise than by the reader: \"" + carriedRefusal.value_or("") +
                         "\", not \"" + readRefusal.value_or("") + "\"");
  }
  if ((!carriedRefusal && carried != written) || carriedNotices != readNotices) {
    report(fileName, "the carried stage writes other bytes or notices than writing the record read");
  }
}

template <class Record>
bool acceptsRecordFile(const RecordFormat<Record>& format, ByteSpan input) {
  return readRecord(format, input).has_value();
}

// The fuzzer of a format: its record files, named as stagedoc tells them
// apart (the stage also as a palette run carries it).
template <DocumentFormat format>
void checkFormat(ByteSpan input) {
  visitFormat(format, [input](auto type) {
    using Record = typename decltype(type)::type;
    const DocumentFormatEntry& entry = documentFormats[static_cast<std::size_t>(format)];
    const std::string fileName =
        std::string(entry.nameMark.empty() ? std::string_view("fuzz") : entry.nameMark) + std::string(entry.ending);
    checkRecordFile(RecordFormat<Record>{fileName, format}, input);
    if constexpr (std::is_same_v<Record, Stage>) {
      checkCarriedStage(input);
    }
  });
}

template <DocumentFormat format>
bool acceptsFormat(ByteSpan input) {
  return visitFormat(format, [input](auto type) {
    using Record = typename decltype(type)::type;
    return acceptsRecordFile(RecordFormat<Record>{"fuzz", format}, input);
  });
}

template <std::size_t... index>
std::vector<InputCheck> formatChecks(std::index_sequence<index...> /*formats*/) {
  return {InputCheck{documentFormats[index].fuzzTarget, checkFormat<documentFormats[index].format>,
                     acceptsFormat<documentFormats[index].format>}...};
}

// --- The stage information table ---

const std::string tableFileName(stageInfoFileName);

// A table line from its 18 fields, each as a spreadsheet writes it.
std::string csvLine(const std::array<std::string, stageInfoColumn::count>& fields) {
  std::array<std::string, stageInfoColumn::count> written;
  std::transform(fields.begin(), fields.end(), written.begin(), example::spreadsheetField);
  return example::csvLine(written) + "\r\n";
}

// The header of a written table, in Shift_JIS: it is not UTF-8, so that the
// table reads as Shift_JIS even when all its texts happen to be valid UTF-8.
const std::string csvHeader = "No,World,Name,Note,,,,,,,Hard name,Hard note,,,,,,\x94\xD4\x8D\x86\r\n";  // 番号

std::string& field(std::array<std::string, stageInfoColumn::count>& fields, int column) {
  return fields[static_cast<std::size_t>(column - 1)];
}

// A table that the world map reader reads as `stages`: one row per stage.
std::string mapStageInfosCsv(const std::vector<MapStageInfo>& stages) {
  std::string csv = csvHeader;
  for (const MapStageInfo& stage : stages) {
    std::array<std::string, stageInfoColumn::count> fields;
    field(fields, stageInfoColumn::stageNumber) = std::to_string(stage.stageNumber);
    field(fields, stageInfoColumn::world) = "1";
    field(fields, stageInfoColumn::normalName) = stage.normalName;
    field(fields, stageInfoColumn::normalNote) = stage.normalNote;
    field(fields, stageInfoColumn::hardName) = stage.hardName;
    field(fields, stageInfoColumn::hardNote) = stage.hardNote;
    csv += csvLine(fields);
  }
  return csv;
}

// The rows of a palette table's stages, world after world, in the columns of
// `variant`; the other mode's columns stay empty. A stage named "仮" is
// written under that name and reads back as it.
std::string stageInfoTableCsv(const StageInfoTable& table, PaletteVariant variant) {
  const bool hard = variant == PaletteVariant::Hard;
  const int nameColumn = hard ? stageInfoColumn::hardName : stageInfoColumn::normalName;
  const int firstCountColumn = hard ? stageInfoColumn::firstHardCount : stageInfoColumn::firstNormalCount;
  std::string csv = csvHeader;
  for (std::size_t world = 0; world < table.stagesByWorld.size(); ++world) {
    for (const StageInfo& stage : table.stagesByWorld[world]) {
      std::array<std::string, stageInfoColumn::count> fields;
      field(fields, stageInfoColumn::stageNumber) = std::to_string(stage.stageNumber);
      field(fields, stageInfoColumn::world) = std::to_string(world + 1);
      field(fields, nameColumn) = stage.name;
      for (std::size_t k = 0; k < stage.counts.size(); ++k) {
        field(fields, firstCountColumn + static_cast<int>(k)) = std::to_string(stage.counts[k]);
      }
      csv += csvLine(fields);
    }
  }
  return csv;
}

// The totals that the stages alone give, added up in file order as the table
// reader adds them, or nothing when a running sum leaves the 32-bit range:
// the reader then refuses the table. (A table's totals also hold the counts
// of rows that only name the other mode, which hold no stage of the record.)
std::optional<std::array<std::int32_t, worldCount + 1>> totalsOfStages(const StageInfoTable& table) {
  std::array<std::int64_t, worldCount + 1> sums{};
  const auto add = [](std::int64_t& sum, std::int32_t count) {
    sum += count;
    return sum >= INT32_MIN && sum <= INT32_MAX;
  };
  for (std::size_t world = 0; world < table.stagesByWorld.size(); ++world) {
    for (const StageInfo& stage : table.stagesByWorld[world]) {
      for (const std::int32_t count : stage.counts) {
        if (!add(sums[world], count) || (world < worldCount - 1 && !add(sums[worldCount], count))) {
          return std::nullopt;
        }
      }
    }
  }
  std::array<std::int32_t, worldCount + 1> totals{};
  std::transform(sums.begin(), sums.end(), totals.begin(),
                 [](std::int64_t sum) { return static_cast<std::int32_t>(sum); });
  return totals;
}

std::optional<StageInfoTable> readTable(ByteSpan input, PaletteVariant variant) {
  return readOrRefuse(
      tableFileName, input.size(), [&] { return readStageInfoTable(input, tableFileName, variant); },
      longestTableRefusal);
}

ByteSpan spanOf(const std::string& text) { return ByteSpan(reinterpret_cast<const Byte*>(text.data()), text.size()); }

// The forms in which a spreadsheet saves a Shift_JIS table in UTF-8: with the
// byte-order mark, and without it where the text reads as UTF-8 that way too;
// none for a table that is not Shift_JIS text that converts.
std::vector<std::string> utf8FormsOf(ByteSpan input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  try {
    if (tableTextOf(input, tableFileName).encoding != TableEncoding::shiftJis) {
      return {};
    }
  } catch (const InputError&) {
    return {};
  }
  const std::optional<std::string> utf8 = decodeCodePage932(text);
  if (!utf8) {
    return {};
  }
  std::vector<std::string> forms = {"\xEF\xBB\xBF" + *utf8};
  if (tableTextOf(spanOf(*utf8), tableFileName).encoding == TableEncoding::utf8) {
    forms.push_back(*utf8);
  }
  return forms;
}

// A reader's result or its refusal's message.
template <class Result>
struct Outcome {
  std::optional<Result> result;
  std::string refusal;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <class Read>
auto outcomeOf(Read read) -> Outcome<decltype(read())> {
  try {
    return {read(), {}};
  } catch (const InputError& error) {
    return {std::nullopt, error.what()};
  }
}

// The table's UTF-8 forms read as the table reads, to the refusal's message.
template <class Read>
void checkUtf8Forms(ByteSpan input, Read read) {
  const std::vector<std::string> forms = utf8FormsOf(input);
  if (forms.empty()) {
    return;
  }
  const auto outcome = outcomeOf([&] { return read(input); });
  for (const std::string& form : forms) {
    if (outcomeOf([&] { return read(spanOf(form)); }) != outcome) {
      report(tableFileName, "the table's UTF-8 form reads otherwise than the table");
    }
  }
}

void checkStageInfoTable(ByteSpan input, PaletteVariant variant) {
  checkUtf8Forms(input, [variant](ByteSpan table) { return readStageInfoTable(table, tableFileName, variant); });
  const std::optional<StageInfoTable> table = readTable(input, variant);
  if (!table) {
    return;
  }
  for (const auto& stages : table->stagesByWorld) {
    for (const StageInfo& stage : stages) {
      if (stage.name.empty() || stage.name.size() > longestPaletteName || stage.name.find('\0') != std::string::npos) {
        report(tableFileName, "a stage name that no palette character can hold");
      }
    }
  }
  const std::optional<std::array<std::int32_t, worldCount + 1>> totals = totalsOfStages(*table);
  if (!totals) {
    return;  // the stages alone overflow a total: they have no table of their own
  }
  const std::string written = stageInfoTableCsv(*table, variant);
  std::optional<StageInfoTable> again;
  try {
    again = readStageInfoTable(spanOf(written), tableFileName, variant);
  } catch (const InputError& error) {
    report(tableFileName, std::string("the written table does not read back: ") + error.what());
  }
  if (again->stagesByWorld != table->stagesByWorld) {
    report(tableFileName, "the written table reads back with other stages");
  }
  if (again->totals != *totals) {
    report(tableFileName, "the written table reads back with totals other than its stages' sums");
  }
  if (stageInfoTableCsv(*again, variant) != written) {
    report(tableFileName, "the table read back writes another table");
  }
}

std::optional<std::vector<MapStageInfo>> readMapStages(ByteSpan input) {
  return readOrRefuse(
      tableFileName, input.size(), [&] { return readMapStageInfos(input, tableFileName); }, longestTableRefusal);
}

void checkMapStageInfos(ByteSpan input) {
  checkUtf8Forms(input, [](ByteSpan table) { return readMapStageInfos(table, tableFileName); });
  const std::optional<std::vector<MapStageInfo>> stages = readMapStages(input);
  if (!stages) {
    return;
  }
  for (const MapStageInfo& stage : *stages) {
    if (stage.normalName.empty() && stage.hardName.empty()) {
      report(tableFileName, "a stage of the world map without a name");
    }
  }
  const std::string written = mapStageInfosCsv(*stages);
  std::optional<std::vector<MapStageInfo>> again;
  try {
    again = readMapStageInfos(spanOf(written), tableFileName);
  } catch (const InputError& error) {
    report(tableFileName, std::string("the written table does not read back: ") + error.what());
  }
  if (*again != *stages) {
    report(tableFileName, "the written table reads back with other stages");
  }
  if (mapStageInfosCsv(*again) != written) {
    report(tableFileName, "the table read back writes another table");
  }
}

// --- stagedoc's build ---

const std::string jsonFileName = "stagedoc.json";

// The file that build makes of a JSON text; nothing when the text is
// refused. A refusal lists up to 20 mistakes, each on a line that names the
// JSON file and the mistake's line and column, and then how many more there
// are.
struct BuiltFile {
  DocumentFormat format;
  ByteBuffer bytes;
};
void checkBuildRefusalPlaces(const std::string& message) {
  const std::string more = jsonFileName + ": ほかにも ";
  for (std::size_t start = 0; start <= message.size();) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    const std::string_view line = std::string_view(message).substr(start, end - start);
    std::size_t at = jsonFileName.size() + 1;
    const auto digits = [&] {
      const std::size_t first = at;
      while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        ++at;
      }
      return at > first;
    };
    const bool placed = digits() && at < line.size() && line[at++] == ':' && digits() && line.substr(at, 2) == ": ";
    if (!placed && !(end == message.size() && line.substr(0, more.size()) == more)) {
      report(jsonFileName, "a refusal line without its line and column: " + message);
    }
    start = end + 1;
  }
}
std::optional<BuiltFile> buildOrRefuse(ByteSpan input) {
  try {
    JsonText text(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
    JsonBuild build(text, jsonFileName);
    return build.refusingTextFirst([&] {
      const DocumentFormat format = build.format();
      return BuiltFile{format, visitFormat(format, [&](auto type) {
                         return build.record<typename decltype(type)::type>().whole();
                       })};
    });
  } catch (const InputError& error) {
    checkRefusal(error, jsonFileName, input.size(), InputError::problemsShown + 1);
    checkBuildRefusalPlaces(error.what());
    return std::nullopt;
  }
}

// Whatever the JSON, what build accepts is a file that reads back, whose
// dump builds the same bytes again.
void checkStagedocBuild(ByteSpan input) {
  const std::optional<BuiltFile> built = buildOrRefuse(input);
  if (!built) {
    return;
  }
  visitFormat(built->format, [&](auto type) {
    using Record = typename decltype(type)::type;
    std::optional<Record> record;
    try {
      record = readRecordFile<Record>(built->bytes, jsonFileName);
    } catch (const InputError& error) {
      report(jsonFileName, std::string("the built file does not read back: ") + error.what());
    }
    if (builtBytesOf<Record>(jsonTextOf("fuzz", *record), jsonFileName) != built->bytes) {
      report(jsonFileName, "the dump of the built file builds other bytes");
    }
  });
}

// --- stagedoc's set and patch ---

const std::string patchedFileName = "fuzz.cha";
const std::string patchFileName = "patch.json";

// The file that the patches change: a character of two flows whose commands
// have payloads of several layouts (one with a text), a name stored with
// bytes behind it, and bytes behind the record.
const ByteBuffer& patchedBase() {
  static const ByteBuffer bytes = [] {
    Character character;
    character.name = "base";
    character.flows.resize(2);
    for (const int number : {1, 2, 19}) {
      if (payloadLayoutFor(number) != nullptr) {
        character.flows[0].commands.emplace_back(static_cast<Command::Number>(number));
      }
    }
    character.flows[1].commands.emplace_back(static_cast<Command::Number>(1));
    ByteBuffer file = writeRecordFile(character);
    file.push_back(0x7F);
    return file;
  }();
  return bytes;
}

// A text's ".stored" key added to its object goes right behind the text, as
// dump puts it (and build takes it only there).
void placeStoredKey(JsonValue& document, std::span<const std::string> path) {
  const std::string& key = path.back();
  const std::string_view suffix = jsonStoredSuffix;
  JsonValue* const owner = const_cast<JsonValue*>(jsonValueAt(document, path.first(path.size() - 1)));
  if (owner == nullptr || !owner->isObject() || key.size() <= suffix.size() || !key.ends_with(suffix)) {
    return;
  }
  JsonValue::Object& members = owner->members();
  const std::string text = key.substr(0, key.size() - suffix.size());
  const auto stored = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == key; });
  const auto textAt = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == text; });
  if (stored == members.end() || textAt == members.end() || stored == textAt + 1) {
    return;
  }
  JsonMember moved = std::move(*stored);
  members.erase(stored);
  const auto behind = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == text; });
  members.insert(behind + 1, std::move(moved));
}

// The steps applied to a document as the standard says, or nothing where one
// of them cannot be.
std::optional<JsonValue> patchedAsJson(JsonValue document, const std::vector<JsonPatchStep>& steps) {
  for (const JsonPatchStep& step : steps) {
    JsonValue value = step.value;
    if (step.op == JsonPatchOp::move || step.op == JsonPatchOp::copy) {
      const JsonValue* const from = jsonValueAt(document, step.from);
      if (from == nullptr) {
        return std::nullopt;
      }
      value = *from;
      if (step.op == JsonPatchOp::move && changeJsonValue(document, step.from, JsonPatchOp::remove, value)) {
        return std::nullopt;
      }
    }
    if (step.op == JsonPatchOp::test) {
      const JsonValue* const there = jsonValueAt(document, step.path);
      if (there == nullptr || !(*there == value)) {
        return std::nullopt;
      }
      continue;
    }
    const JsonPatchOp op = step.op == JsonPatchOp::move || step.op == JsonPatchOp::copy ? JsonPatchOp::add : step.op;
    if (changeJsonValue(document, step.path, op, value)) {
      return std::nullopt;
    }
    if (op == JsonPatchOp::add && !step.path.empty()) {
      placeStoredKey(document, step.path);
    }
  }
  return document;
}

// A patch (the input) of a fixed file, as stagedoc's patch (and set, a patch
// of one step) makes it: refused with one line naming the patch or the file,
// or the file that build makes of the dump patched alike, which reads back.
void checkStagedocPatch(ByteSpan input) {
  const std::string text(reinterpret_cast<const char*>(input.data()), input.size());
  std::vector<JsonPatchStep> steps;
  try {
    steps = jsonPatchSteps(jsonValueOf(text, patchFileName), patchFileName);
  } catch (const InputError& error) {
    checkRefusal(error, patchFileName, input.size());
    return;
  }
  const ByteBuffer& base = patchedBase();
  ByteBuffer patched;
  try {
    patched = patchedBytes(base, patchedFileName, DocumentFormat::character, steps, [](std::size_t index) {
                return " (" + patchFileName + " の /" + std::to_string(index) + ")";
              }).whole();
  } catch (const InputError& error) {
    checkRefusal(error, patchedFileName, base.size(), InputError::problemsShown + 1);
    return;
  }
  readOrRefuse(patchedFileName, patched.size(), [&] { return readRecordFile<Character>(patched, patchedFileName); });
  std::string dump;
  writeDump(base, patchedFileName, DocumentFormat::character, [&](std::string_view chunk) { dump += chunk; });
  const std::optional<JsonValue> document = patchedAsJson(jsonValueOf(dump, patchedFileName), steps);
  if (!document) {
    report(patchFileName, "a patch whose steps the dump cannot take changed the file");
  }
  if (builtBytesOf<Character>(compactJson(*document), patchFileName) != patched) {
    report(patchFileName, "the patched file is not what build makes of the dump patched alike");
  }
}

// The formats' fuzzers, then the others.
const std::vector<InputCheck> checks = [] {
  std::vector<InputCheck> all = formatChecks(std::make_index_sequence<documentFormats.size()>());
  const InputCheck others[] = {
      {"stage_info_normal", [](ByteSpan input) { checkStageInfoTable(input, PaletteVariant::Normal); },
       [](ByteSpan input) { return readTable(input, PaletteVariant::Normal).has_value(); }},
      {"stage_info_hard", [](ByteSpan input) { checkStageInfoTable(input, PaletteVariant::Hard); },
       [](ByteSpan input) { return readTable(input, PaletteVariant::Hard).has_value(); }},
      {"map_stage_infos", checkMapStageInfos, [](ByteSpan input) { return readMapStages(input).has_value(); }},
      {"stagedoc_build", checkStagedocBuild, [](ByteSpan input) { return buildOrRefuse(input).has_value(); }},
      {"stagedoc_patch", checkStagedocPatch,
       [](ByteSpan input) {
         try {
           const std::string text(reinterpret_cast<const char*>(input.data()), input.size());
           patchedBytes(patchedBase(), patchedFileName, DocumentFormat::character,
                        jsonPatchSteps(jsonValueOf(text, patchFileName), patchFileName),
                        [](std::size_t) { return std::string(); });
           return true;
         } catch (const InputError&) {
           return false;
         }
       }},
  };
  all.insert(all.end(), std::begin(others), std::end(others));
  return all;
}();

}  // namespace

std::span<const InputCheck> inputChecks() { return checks; }

const InputCheck* findInputCheck(std::string_view name) {
  const auto found =
      std::find_if(checks.begin(), checks.end(), [name](const InputCheck& check) { return check.name == name; });
  return found == checks.end() ? nullptr : &*found;
}

}  // namespace stagegen::fuzzing
