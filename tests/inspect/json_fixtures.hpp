#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "codec/record_file.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"

namespace stagegen::fixtures {

// The dump of a record, as stagedoc writes it.
template <class Record>
std::string dumpOf(const Record& record, std::string_view formatName = "flow") {
  return jsonTextOf(formatName, record);
}

// The record of a dump, as build makes its file; a refused dump throws the
// InputError that names "test.json" and the JSON path.
template <class Record>
Record recordOfDump(const JsonDocument& document) {
  return readRecordFile<Record>(builtFileOf<Record>(document.dump(), "test.json"), "test.json");
}

template <class Record>
ByteBuffer builtBytes(const std::string& dump) {
  return builtFileOf<Record>(dump, "a.json");
}

}  // namespace stagegen::fixtures
