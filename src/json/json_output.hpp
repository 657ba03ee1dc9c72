#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "json/hex_text.hpp"
#include "json/json_path.hpp"

namespace stagegen {

// Where text goes, a chunk at a time.
using TextSink = std::function<void(std::string_view)>;

// The two outputs of JsonWriter. Both take the document as events: objects
// and arrays begun and ended, keys, and values: numbers, strings of hex
// digits, and others already in JSON form; a text of the record is a value
// of its own, so that it can be listed apart.

// For an output that takes every value as its JSON text, the numbers and hex
// digits as that text.
template <class Output>
class ValuesAsJsonText {
 public:
  void numberValue(std::int32_t number) { static_cast<Output&>(*this).value(std::to_string(number)); }
  void hexValue(ByteSpan bytes) { static_cast<Output&>(*this).value('"' + hexDigits(bytes) + '"'); }
};

// The JSON text, two spaces to a level, one key or element to a line (the
// elements of a short array of numbers on one line), written out in chunks so
// that the document is never held whole. A large stage's dump is a hundred
// million characters, so they are written straight into the chunk.
class JsonPrinter {
 public:
  explicit JsonPrinter(TextSink sink);

  void beginObject() { open('{', false); }
  void endObject() { close('}'); }
  void beginArray(bool elementsOnOneLine) { open('[', elementsOnOneLine); }
  void endArray() { close(']'); }
  // `name` is a field list's identifier, which needs no escaping.
  void key(std::string_view name);
  void value(std::string_view json);
  void textValue(std::string_view json) { value(json); }
  void numberValue(std::int32_t number);
  // The bytes as one string of hex digits (see hexDigits).
  void hexValue(ByteSpan bytes);

  // Ends the line being written with "  # " and `note` (the line of a
  // bracket just opened or closed, say), for a reader of the text.
  void noteLine(std::string_view note);

  // Ends the document with a line end and passes on what is left.
  void finish();

 private:
  struct Level {
    bool oneLine = false;
    bool empty = true;
  };

  void beforeValue();
  void endLine();
  void open(char bracket, bool oneLine);
  void close(char bracket);
  void newLine();
  // Room for `size` more characters at the end of the chunk.
  char* room(std::size_t size) {
    if (size > buffer_.size() - used_) {
      grow(size);
    }
    char* const at = buffer_.data() + used_;
    used_ += size;
    return at;
  }
  void grow(std::size_t size);
  void put(char character) { *room(1) = character; }
  void passOnWhenFull();

  TextSink sink_;
  // The chunk: its first used_ characters.
  std::string buffer_;
  std::size_t used_ = 0;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::string note_;  // of the line being written
};

// Every text of the document on a line of its own with its path:
//   /palette/characters/40/name: "森の主"
class TextLines {
 public:
  explicit TextLines(TextSink sink) : sink_(std::move(sink)) {}

  void beginObject() { open(false); }
  void endObject() { close(); }
  void beginArray(bool /*elementsOnOneLine*/) { open(true); }
  void endArray() { close(); }
  void key(std::string_view name) { path_.pushKey(name); }
  void value(std::string_view /*json*/) {
    beginValue();
    endValue();
  }
  void textValue(std::string_view json);
  void numberValue(std::int32_t /*number*/) { value({}); }
  void hexValue(ByteSpan /*bytes*/) { value({}); }
  void finish() {}

 private:
  struct Level {
    bool array = false;
    std::size_t next = 0;
  };
  void beginValue() {
    if (!levels_.empty() && levels_.back().array) {
      path_.pushIndex(levels_.back().next++);
    }
  }
  void endValue() {
    if (!levels_.empty()) {
      path_.pop();
    }
  }
  void open(bool array) {
    beginValue();
    levels_.push_back(Level{array, 0});
  }
  void close() {
    levels_.pop_back();
    endValue();
  }

  TextSink sink_;
  JsonPath path_;
  std::vector<Level> levels_;
};

}  // namespace stagegen
