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
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "host/bytes.hpp"
#include "inspect/json_path.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

using JsonDocument = nlohmann::ordered_json;

// Reads a record from the JSON form that JsonWriter writes, as a mode of the
// one walk. Anything that the binary form could not hold exactly is refused
// with an InputError that names the JSON file and the JSON path: a missing or
// unknown key, a value of the wrong kind, a number outside its field's width,
// a block of the wrong length, a digit string that is not hex, a text that
// code page 932 cannot hold, a payload whose layout is not its number's.
class TakeMode : public WalkModeDefaults {
 public:
  TakeMode(const JsonDocument& document, std::string fileName) : current_(&document), fileName_(std::move(fileName)) {}

  // Holds the JSON value being walked and its place in the path.
  class Descend {
   public:
    Descend(TakeMode& mode, const JsonDocument& json, std::string_view name)
        : mode_(mode), saved_(mode.current_), step_(mode.path_, name) {
      mode_.current_ = &json;
    }
    Descend(TakeMode& mode, const JsonDocument& json, std::size_t index)
        : mode_(mode), saved_(mode.current_), step_(mode.path_, index) {
      mode_.current_ = &json;
    }
    ~Descend() { mode_.current_ = saved_; }
    Descend(const Descend&) = delete;
    Descend& operator=(const Descend&) = delete;

   private:
    TakeMode& mode_;
    const JsonDocument* saved_;
    JsonPath::Step step_;
  };

  Descend enterField(const char* name) { return Descend(*this, member(name), name); }
  template <class T>
  void leaf(const char* /*name*/, T& value) {
    leafFrom(*current_, value);
  }
  void beginRecord() {
    if (!current_->is_object()) {
      fail("オブジェクトでなければなりません");
    }
    levels_.push_back(Level{current_, {}});
  }
  void endRecord() {
    refuseUnknownKeys();
    levels_.pop_back();
  }
  template <class Array>
  void beginArray(const Array& array) {
    requireArraySize(array.size());
  }
  Descend enterIndex(std::size_t index) { return Descend(*this, (*current_)[index], index); }
  template <class T>
  std::size_t beginList(const char* /*label*/, std::vector<T>& list) {
    requireArray(*current_);
    return takeElements(list);
  }
  template <class T>
  std::size_t beginList(const char* /*label*/, HeldList<T>& list) {
    if (current_->is_array()) {
      return takeElements(list);
    }
    list.elements.clear();
    list.count = readNegativeCount(*current_);
    return 0;
  }
  template <class Rows>
  void beginRows(const Rows& rows) {
    requireArraySize(rows.size());
  }
  Descend enterElement(const char* /*label*/, std::size_t index) { return Descend(*this, (*current_)[index], index); }
  // Without a payload, a "payload" key is left over and refused as unknown.
  template <NumberSelected R>
  R* selectPayload(R& record, typename R::Number number) {
    return takeNumber(record, number);
  }

  // The document's own object, with the format's name before the fields.
  void beginDocument() {
    beginRecord();
    member("format");
  }

 private:
  struct Level {
    const JsonDocument* object;
    std::vector<std::string_view> taken;
  };

  // The leaves in their JSON form (see StoredForm::show).
  template <FixedWidthValue T>
  void leafFrom(const JsonDocument& json, T& value) {
    value = static_cast<T>(readInteger(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  template <std::size_t N>
  void leafFrom(const JsonDocument& json, std::array<Byte, N>& block) {
    const ByteBuffer bytes = readHex(json);
    requireSize(bytes, N);
    std::copy(bytes.begin(), bytes.end(), block.begin());
  }
  void leafFrom(const JsonDocument& json, std::string& text);
  void leafFrom(const JsonDocument& json, CountedBlock& block);
  void leafFrom(const JsonDocument& json, CommandPayload& payload);
  // A leaf under a key of the current object.
  template <class T>
  void keyed(const char* name, T& value) {
    const Descend descend(*this, member(name), name);
    leafFrom(*current_, value);
  }

  template <class List>
  std::size_t takeElements(List& list) {
    if (current_->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      fail("要素が多すぎます");
    }
    const auto size = static_cast<std::int32_t>(current_->size());
    StoredCount<List>::build(list, ListCountView{size, current_->size()});
    return current_->size();
  }
  void requireArraySize(std::size_t size) {
    requireArray(*current_);
    if (current_->size() != size) {
      fail(std::to_string(size) + " 個の要素の配列でなければなりませんが、" + std::to_string(current_->size()) +
           " 個です");
    }
  }

  const JsonDocument& member(const char* name);
  template <class Read>
  void withObject(const JsonDocument& json, Read&& read) {
    const JsonDocument* const saved = current_;
    current_ = &json;
    beginRecord();
    read();
    endRecord();
    current_ = saved;
  }
  void refuseUnknownKeys();
  void requireArray(const JsonDocument& json);
  void requireSize(const ByteBuffer& bytes, std::size_t size);
  std::int64_t readInteger(const JsonDocument& json, std::int64_t smallest, std::int64_t largest);
  std::int32_t readNegativeCount(const JsonDocument& json);
  ByteBuffer readHex(const JsonDocument& json);
  ByteBuffer readHexLine(const JsonDocument& json);
  std::string readTextBytes(const JsonDocument& json);
  [[noreturn]] void fail(const std::string& problem) const;

  const JsonDocument* current_;
  std::string fileName_;
  JsonPath path_;
  std::vector<Level> levels_;
};

class JsonReader {
 public:
  JsonReader(const JsonDocument& document, std::string fileName) : walk_(document, std::move(fileName)) {}

  // The whole document: an object with the format's name and the record's fields.
  template <class Record>
  void readDocument(Record& record) {
    walk_.mode().beginDocument();
    describe(walk_, record);
    walk_.mode().endRecord();
  }

 private:
  Walk<TakeMode> walk_;
};

}  // namespace stagegen
