#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "host/bytes.hpp"
#include "inspect/json_path.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

using JsonDocument = nlohmann::ordered_json;

// Reads a record through its field list from the JSON form that JsonWriter
// writes. Anything that the binary form could not hold exactly is refused
// with an InputError that names the JSON file and the JSON path: a missing or
// unknown key, a value of the wrong kind, a number outside its field's width,
// a block of the wrong length, a digit string that is not hex, a text that
// code page 932 cannot hold, a payload whose layout is not its number's.
class JsonReader {
 public:
  JsonReader(const JsonDocument& document, std::string fileName)
      : document_(document), fileName_(std::move(fileName)) {}

  template <class T>
  void field(const char* name, T& value) {
    const JsonDocument& json = member(name);
    const JsonPath::Step step(path_, name);
    readValue(json, value);
  }
  void text(const char* name, std::string& text);
  void verbatim(const char* name, CountedBlock& block) {
    const JsonDocument& json = member(name);
    const JsonPath::Step step(path_, name);
    block = readBlock(json);
  }
  template <class T>
  void list(const char* name, const char* /*label*/, std::vector<T>& list) {
    const JsonDocument& json = member(name);
    const JsonPath::Step step(path_, name);
    requireArray(json);
    readElements(json, list);
  }
  template <class T>
  void list(const char* name, const char* /*label*/, HeldList<T>& list) {
    const JsonDocument& json = member(name);
    const JsonPath::Step step(path_, name);
    if (json.is_array()) {
      readElements(json, list.elements);
      list.count = static_cast<std::int32_t>(list.elements.size());
      return;
    }
    list.elements.clear();
    list.count = readNegativeCount(json);
  }
  template <class Rows>
  void rows(const char* name, const char* /*label*/, Rows& rows) {
    const JsonDocument& json = member(name);
    const JsonPath::Step step(path_, name);
    readFixedArray(json, rows);
  }
  template <NumberSelected R>
  void selected(const char* name, R& record) {
    typename R::Number number{};
    field(name, number);
    record.selectNumber(number);
    // Without a payload, a "payload" key is left over and refused as unknown.
    record.visitPayload([this](auto& payload) { this->field("payload", payload); });
  }

  // The whole document: an object with the format's name and the record's fields.
  template <class Record>
  void readDocument(Record& record) {
    withObject(document_, [&] {
      member("format");
      describe(*this, record);
    });
  }

 private:
  struct Level {
    const JsonDocument* object;
    std::vector<std::string_view> taken;
  };

  template <class T>
  void readValue(const JsonDocument& json, T& value) {
    if constexpr (FixedWidthValue<T>) {
      value = static_cast<T>(readInteger(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (isByteBlock<T>) {
      readBlockOfSize(json, value);
    } else if constexpr (isFixedArray<T>) {
      readFixedArray(json, value);
    } else {
      static_assert(Described<T>, "a field is a value, a block, an array or a described record");
      withObject(json, [&] { describe(*this, value); });
    }
  }
  // The one leaf with a stored form of its own.
  void readValue(const JsonDocument& json, CommandPayload& payload);

  template <class Array>
  void readFixedArray(const JsonDocument& json, Array& array) {
    requireArray(json);
    if (json.size() != array.size()) {
      fail(std::to_string(array.size()) + " 個の要素の配列でなければなりませんが、" + std::to_string(json.size()) +
           " 個です");
    }
    for (std::size_t index = 0; index < array.size(); ++index) {
      const JsonPath::Step step(path_, index);
      readValue(json[index], array[index]);
    }
  }
  template <class T>
  void readElements(const JsonDocument& json, std::vector<T>& elements) {
    if (json.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      fail("要素が多すぎます");
    }
    elements.clear();
    elements.resize(json.size());
    for (std::size_t index = 0; index < json.size(); ++index) {
      const JsonPath::Step step(path_, index);
      readValue(json[index], elements[index]);
    }
  }
  template <std::size_t N>
  void readBlockOfSize(const JsonDocument& json, std::array<Byte, N>& block) {
    const ByteBuffer bytes = readHex(json);
    requireSize(bytes, N);
    std::copy(bytes.begin(), bytes.end(), block.begin());
  }

  const JsonDocument& member(const char* name);
  template <class Read>
  void withObject(const JsonDocument& json, Read&& read) {
    if (!json.is_object()) {
      fail("オブジェクトでなければなりません");
    }
    levels_.push_back(Level{&json, {}});
    read();
    refuseUnknownKeys();
    levels_.pop_back();
  }
  void refuseUnknownKeys();
  void requireArray(const JsonDocument& json);
  void requireSize(const ByteBuffer& bytes, std::size_t size);
  std::int64_t readInteger(const JsonDocument& json, std::int64_t smallest, std::int64_t largest);
  std::int32_t readNegativeCount(const JsonDocument& json);
  ByteBuffer readHex(const JsonDocument& json);
  ByteBuffer readHexLine(const JsonDocument& json);
  std::string readTextBytes(const JsonDocument& json);
  CountedBlock readBlock(const JsonDocument& json);
  [[noreturn]] void fail(const std::string& problem) const;

  const JsonDocument& document_;
  std::string fileName_;
  JsonPath path_;
  std::vector<Level> levels_;
};

}  // namespace stagegen
