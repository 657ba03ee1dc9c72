#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace stagegen {

// The bytes of a JSON text, in memory or read from its file a window at a
// time, so that a text of any size takes a fixed amount of memory. A window
// stays valid until the next call of window().
class JsonText {
 public:
  // The text must outlive this.
  explicit JsonText(std::string_view text) : whole_(text), size_(text.size()), inMemory_(true) {}
  // A file that opens: the caller has made sure of it.
  static JsonText ofFile(const std::filesystem::path& file);

  std::uint64_t size() const noexcept { return size_; }

  // The bytes from `offset` on: at least one unless `offset` is the end.
  std::string_view window(std::uint64_t offset);

  // The bytes from `begin` to `end` (begin <= end <= size()), leaving the
  // window as it is.
  std::string copy(std::uint64_t begin, std::uint64_t end);

 private:
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t size);

  std::string_view whole_;
  std::uint64_t size_ = 0;
  bool inMemory_ = false;
  std::ifstream file_;
  std::string buffer_;
};

// A place in the text, as an editor shows it: line and column from 1, the
// column counted in characters behind a byte order mark, a line ended by a
// line feed, a carriage return or both.
struct TextPlace {
  int line = 1;
  int column = 1;

  std::string text() const { return std::to_string(line) + ":" + std::to_string(column); }
};

// What a refusal of a JSON text says of the byte at which reading stopped:
// its place and what it looks like.
struct StopPlace {
  TextPlace place;
  int byte = -1;                 // the byte, or -1 where there is none
  int next = -1;                 // the byte behind it, or -1 at the end
  bool inString = false;         // whether the byte is inside a string
  int significantBefore = -1;    // the last byte outside strings, not blank, before it
  int firstBytes[2] = {-1, -1};  // of the text
};

// What the bytes at `offset` (behind the end: the last byte) look like, for
// a refusal (all of StopPlace but its place); `inString` as the reader knew.
StopPlace stopAt(JsonText& text, std::uint64_t offset, bool inString);

// The places of the bytes at `offsets` (in ascending order), found in one
// pass from the text's start; an offset at or behind the end is the last
// byte's (the start of an empty text).
std::vector<TextPlace> placesOf(JsonText& text, const std::vector<std::uint64_t>& offsets);

}  // namespace stagegen
