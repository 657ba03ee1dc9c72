#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stagegen {

// The next character of valid UTF-8 at `position`, which it moves past; none
// (and `position` unchanged) for a malformed, truncated, overlong or surrogate
// sequence.
inline std::optional<char32_t> nextUtf8Character(std::string_view text, std::size_t& position) {
  const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char first = byteAt(position);
  std::size_t length = 0;
  char32_t character = 0;
  char32_t smallest = 0;
  if (first < 0x80) {
    ++position;
    return first;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, character = first & 0x1Fu, smallest = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, character = first & 0x0Fu, smallest = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, character = first & 0x07u, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - position < length) {
    return std::nullopt;
  }
  for (std::size_t index = 1; index < length; ++index) {
    const unsigned char next = byteAt(position + index);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    character = character << 6 | (next & 0x3Fu);
  }
  if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  position += length;
  return character;
}

// The character as UTF-8 at the end of `out`.
void appendUtf8(std::string& out, char32_t character);

}  // namespace stagegen
