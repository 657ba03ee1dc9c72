#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/json_path.hpp"

namespace stagegen {

// Where text goes, a chunk at a time.
using TextSink = std::function<void(std::string_view)>;

// The two outputs of JsonWriter. Both take the document as events: objects
// and arrays begun and ended, keys, and values already in JSON form; a text
// of the record is a value of its own, so that it can be listed apart.

// The JSON text, two spaces to a level, one key or element to a line (the
// elements of a short array of numbers on one line), written out in chunks so
// that the document is never held whole.
class JsonPrinter {
 public:
  explicit JsonPrinter(TextSink sink) : sink_(std::move(sink)) {}

  void beginObject() { open('{', false); }
  void endObject() { close('}'); }
  void beginArray(bool elementsOnOneLine) { open('[', elementsOnOneLine); }
  void endArray() { close(']'); }
  // `name` is a field list's identifier, which needs no escaping.
  void key(std::string_view name);
  void value(std::string_view json);
  void textValue(std::string_view json) { value(json); }

  // Ends the document with a line end and passes on what is left.
  void finish();

 private:
  struct Level {
    bool oneLine = false;
    bool empty = true;
  };

  void beforeValue();
  void open(char bracket, bool oneLine);
  void close(char bracket);
  void newLine();
  void passOnWhenFull();

  TextSink sink_;
  std::string buffer_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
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
