/*
 * Turns the events of a document into indented JSON or into one line for each text value. In both
 * classes levels_ holds the open objects and arrays, so every end must match a begin, and a key
 * needs an open object.
 */
#include "inspect/json_output.hpp"

namespace stagegen {
namespace {
constexpr std::size_t chunkSize = 64 * 1024;
}  // namespace

void JsonPrinter::newLine() {
  buffer_ += '\n';
  buffer_.append(2 * levels_.size(), ' ');
}

void JsonPrinter::beforeValue() {
  // key has already written the comma, the line break and the indentation, so the value follows
  // directly.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) {
    return;
  }
  Level& level = levels_.back();
  if (!level.empty) {
    buffer_ += level.oneLine ? ", " : ",";
  }
  if (!level.oneLine) {
    newLine();
  }
  level.empty = false;
}

void JsonPrinter::key(std::string_view name) {
  Level& level = levels_.back();
  if (!level.empty) {
    buffer_ += ',';
  }
  level.empty = false;
  newLine();
  buffer_ += '"';
  buffer_ += name;
  buffer_ += "\": ";
  afterKey_ = true;
}

void JsonPrinter::value(std::string_view json) {
  beforeValue();
  buffer_ += json;
  passOnWhenFull();
}

void JsonPrinter::open(char bracket, bool oneLine) {
  beforeValue();
  buffer_ += bracket;
  levels_.push_back(Level{oneLine, true});
}

void JsonPrinter::close(char bracket) {
  const Level level = levels_.back();
  // The level goes before newLine counts the levels: closing the inner of two indents by 2 spaces,
  // not 4.
  levels_.pop_back();
  if (!level.empty && !level.oneLine) {
    newLine();
  }
  buffer_ += bracket;
  passOnWhenFull();
}

void JsonPrinter::passOnWhenFull() {
  if (buffer_.size() >= chunkSize) {
    sink_(buffer_);
    buffer_.clear();
  }
}

void JsonPrinter::finish() {
  buffer_ += '\n';
  sink_(buffer_);
  buffer_.clear();
}

void TextLines::textValue(std::string_view json) {
  // Inside an array this adds the element's index to the path; endValue takes that index, or the
  // key, off again.
  beginValue();
  std::string line = path_.text();
  line += ": ";
  line += json;
  line += '\n';
  sink_(line);
  endValue();
}

}  // namespace stagegen
