/*
 * Turns a document's events into text for a sink, as indented JSON (JsonPrinter) or as a list of
 * its texts with their paths (TextLines). JsonPrinter writes straight into buffer_, where room()
 * moves used_ forward, and passOnWhenFull empties it after a value or a closing bracket. Commas
 * and line starts are written before a key or value, once it is known that one follows. finish
 * must come last, as the end of the text is still in the buffer.
 */
#include "json/json_output.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "json/hex_text.hpp"

namespace stagegen {
namespace {
// A chunk is passed on once it holds at least this much, so a long value makes a longer chunk.
constexpr std::size_t chunkSize = 64 * 1024;
}  // namespace

JsonPrinter::JsonPrinter(TextSink sink) : sink_(std::move(sink)), buffer_(2 * chunkSize, '\0') {}

// Doubling is not enough for a single value longer than that, hence the maximum. Resizing may move
// the buffer, so a pointer from an earlier room() must not be used afterwards.
void JsonPrinter::grow(std::size_t size) { buffer_.resize(std::max(2 * buffer_.size(), used_ + size)); }

// Only held here and written by endLine, so that a comma still to come on this line stands before
// the note. A second note for the line replaces the first.
void JsonPrinter::noteLine(std::string_view note) {
  note_ = "  # ";
  note_ += note;
}

void JsonPrinter::endLine() {
  if (!note_.empty()) {
    std::memcpy(room(note_.size()), note_.data(), note_.size());
    note_.clear();
  }
}

void JsonPrinter::newLine() {
  endLine();
  // A line end and the indentation of up to 32 levels, copied whole (a copy
  // of a fixed size takes a few instructions), of which the line's part
  // counts; deeper lines are filled in.
  static constexpr std::string_view lineStart = "\n                                                                ";
  const std::size_t size = 1 + 2 * levels_.size();
  if (size <= lineStart.size()) {
    std::memcpy(room(lineStart.size()), lineStart.data(), lineStart.size());
    // Gives back the blanks copied beyond this line's indentation; the next characters overwrite
    // them. Three open levels keep 7 characters: the line end and six blanks.
    used_ -= lineStart.size() - size;
    return;
  }
  char* const at = room(size);
  std::memset(at, ' ', size);
  *at = '\n';
}

void JsonPrinter::beforeValue() {
  // key() has already written the comma and the line start.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) {
    return;
  }
  Level& level = levels_.back();
  if (!level.empty) {
    if (level.oneLine) {
      std::memcpy(room(2), ", ", 2);
    } else {
      put(',');
    }
  }
  if (!level.oneLine) {
    newLine();
  }
  level.empty = false;
}

void JsonPrinter::key(std::string_view name) {
  Level& level = levels_.back();
  if (!level.empty) {
    put(',');
  }
  level.empty = false;
  newLine();
  char* const at = room(name.size() + 4);
  at[0] = '"';
  std::memcpy(at + 1, name.data(), name.size());
  std::memcpy(at + 1 + name.size(), "\": ", 3);
  afterKey_ = true;
}

void JsonPrinter::value(std::string_view json) {
  beforeValue();
  // An empty view may hold a null pointer, which memcpy must not get even for no bytes.
  if (!json.empty()) {
    std::memcpy(room(json.size()), json.data(), json.size());
  }
  passOnWhenFull();
}

void JsonPrinter::numberValue(std::int32_t number) {
  beforeValue();
  // 9 + 2 = 11 characters, the length of -2147483648. For 42, nine of them are given back below.
  constexpr std::size_t longest = std::numeric_limits<std::int32_t>::digits10 + 2;
  char* const at = room(longest);
  used_ -= longest - static_cast<std::size_t>(std::to_chars(at, at + longest, number).ptr - at);
  passOnWhenFull();
}

void JsonPrinter::hexValue(ByteSpan bytes) {
  beforeValue();
  char* const at = room(2 * bytes.size() + 2);
  *at = '"';
  *writeHexDigits(bytes, at + 1) = '"';
  passOnWhenFull();
}

void JsonPrinter::open(char bracket, bool oneLine) {
  beforeValue();
  put(bracket);
  levels_.push_back(Level{oneLine, true});
}

void JsonPrinter::close(char bracket) {
  const Level level = levels_.back();
  // Popped before newLine, so that the bracket is indented like the line that opened it.
  levels_.pop_back();
  if (!level.empty && !level.oneLine) {
    newLine();
  }
  put(bracket);
  passOnWhenFull();
}

void JsonPrinter::passOnWhenFull() {
  if (used_ >= chunkSize) {
    sink_(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }
}

void JsonPrinter::finish() {
  endLine();
  put('\n');
  sink_(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void TextLines::textValue(std::string_view json) {
  // From here to endValue, path_ names this value: beginValue adds an array's index, while an
  // object's key is already there.
  beginValue();
  std::string line = path_.text();
  line += ": ";
  line += json;
  line += '\n';
  sink_(line);
  endValue();
}

}  // namespace stagegen
