#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "codec/record_file.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "json/json_texts.hpp"

namespace stagegen::fixtures {

// The dump of a record, as stagedoc writes it.
template <class Record>
std::string dumpOf(const Record& record, std::string_view formatName = "flow") {
  return jsonTextOf(formatName, record);
}

template <class Record>
ByteBuffer builtBytes(const std::string& dump) {
  return builtFileOf<Record>(dump, "a.json");
}

// Places `value` at the JSON pointer `pointer` (steps without ~ escapes): the
// last step may name a member that its object lacks, which is added at the
// end, or, when it is another member's key with a "." part behind it (a
// text's ".stored"), right behind that member; every other step must be
// there.
inline void setAt(JsonValue& document, std::string_view pointer, JsonValue value) {
  JsonValue* at = &document;
  while (!pointer.empty()) {
    pointer.remove_prefix(1);
    const std::string step(pointer.substr(0, pointer.find('/')));
    pointer.remove_prefix(step.size());
    if (at->isArray()) {
      at = &at->elements().at(std::stoul(step));
    } else if (JsonValue* member = at->find(step)) {
      at = member;
    } else if (pointer.empty()) {
      auto& members = at->members();
      const std::string owner = step.substr(0, step.find('.'));
      auto behind = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.key == owner; });
      behind = behind == members.end() || owner == step ? members.end() : behind + 1;
      at = &members.insert(behind, JsonMember{step, nullptr})->value;
    } else {
      throw std::out_of_range("no " + step);
    }
  }
  *at = std::move(value);
}

// The value's JSON text as dump prints it.
inline void printJson(const JsonValue& value, JsonPrinter& printer) {
  if (value.isObject()) {
    printer.beginObject();
    for (const JsonMember& member : value.members()) {
      // A key as JSON writes it, without its quotes, which the printer adds.
      const std::string key = compactJson(JsonValue(member.key));
      printer.key(std::string_view(key).substr(1, key.size() - 2));
      printJson(member.value, printer);
    }
    printer.endObject();
  } else if (value.isArray()) {
    printer.beginArray(false);
    for (const JsonValue& element : value.elements()) {
      printJson(element, printer);
    }
    printer.endArray();
  } else {
    printer.value(compactJson(value));
  }
}
inline std::string printedJson(const JsonValue& value) {
  std::string text;
  JsonPrinter printer([&text](std::string_view chunk) { text += chunk; });
  printJson(value, printer);
  printer.finish();
  return text;
}

// The record of a dump, as build makes its file; a refused dump throws the
// InputError that names "test.json", the place in the dump as printed
// (printedJson) and the JSON path.
template <class Record>
Record recordOfDump(const JsonValue& document) {
  return readRecordFile<Record>(builtFileOf<Record>(printedJson(document), "test.json"), "test.json");
}

}  // namespace stagegen::fixtures
