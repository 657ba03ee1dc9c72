#pragma once

#include <string>
#include <string_view>

#include "codec/record_file.hpp"
#include "host/bytes.hpp"
#include "inspect/json_output.hpp"
#include "inspect/json_parse.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"

namespace stagegen::fixtures {

// The dump of a record, as stagedoc writes it.
template <class Record>
std::string dumpOf(const Record& record, std::string_view formatName = "flow") {
  return jsonTextOf(formatName, record);
}

// The record of a dump; a refused dump throws the InputError that names
// "test.json" and the JSON path.
template <class Record>
Record recordOfDump(const JsonDocument& document) {
  Record record;
  JsonReader(document, "test.json").readDocument(record);
  return record;
}

template <class Record>
ByteBuffer builtBytes(const std::string& dump) {
  return writeRecordFile(recordOfDump<Record>(parseJsonText(dump, "a.json")));
}

}  // namespace stagegen::fixtures
