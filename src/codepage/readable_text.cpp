/*
 * Turns raw bytes into UTF-8 text for messages. One shared loop asks a decoder for the next
 * character, sees from the moved position which bytes it took, and appends either the character or
 * those bytes escaped. The two public functions differ only in the decoder they pass in. A decoder
 * must move the position by at least one byte per call, or the loop would not end.
 */
#include "codepage/readable_text.hpp"

#include <cstdint>
#include <optional>

#include "codepage/code_page_932.hpp"
#include "codepage/code_page_932_table.hpp"
#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

bool isControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character <= 0x9F); }

void appendEscaped(std::string& out, std::string_view bytes) {
  constexpr char digits[] = "0123456789ABCDEF";
  for (const char byte : bytes) {
    // Unsigned, so that the shift gives an index from 0 to 15: 0x8A picks digits[8] and digits[10]
    // and becomes \x8A.
    const auto value = static_cast<unsigned char>(byte);
    out += "\\x";
    out += digits[value >> 4];
    out += digits[value & 0xF];
  }
}

// Builds the readable text from `next`, which takes the next character's
// bytes off the front of its text and says which character they are (none
// when they are not one).
template <class Next>
std::string readable(std::string_view bytes, std::size_t longestShown, Next next) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t position = 0; position < bytes.size(); ++shown) {
    // Tested only while bytes remain, so a text of exactly `longestShown` characters ends without
    // the "…".
    if (shown == longestShown) {
      return out + "…";
    }
    const std::size_t start = position;
    const std::optional<char32_t> character = next(bytes, position);
    const std::string_view taken = bytes.substr(start, position - start);
    if (!character || isControl(*character)) {
      appendEscaped(out, taken);
    } else {
      appendUtf8(out, *character);
    }
  }
  return out;
}

}  // namespace

std::string readableCodePage932(std::string_view bytes, std::size_t longestShown) {
  return readable(bytes, longestShown, [](std::string_view text, std::size_t& position) {
    auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(text[position++]));
    // A lead byte at the end of the text, or before a byte outside the trail range, is looked up
    // alone; the byte after it then starts the next character.
    if (cp932::isLeadByte(static_cast<std::uint8_t>(code)) && position < text.size()) {
      const auto trail = static_cast<unsigned char>(text[position]);
      if (trail >= cp932::firstTrailByte && trail <= cp932::lastTrailByte) {
        code = static_cast<std::uint16_t>(code << 8 | trail);
        ++position;
      }
    }
    return codePage932Character(code);
  });
}

std::string readableUtf8(std::string_view bytes, std::size_t longestShown) {
  return readable(bytes, longestShown, [](std::string_view text, std::size_t& position) {
    const std::optional<char32_t> character = nextUtf8Character(text, position);
    // A failed decode leaves `position` where it was: one byte is skipped and escaped, and
    // decoding resumes at the one after it.
    if (!character) {
      ++position;
    }
    return character;
  });
}

}  // namespace stagegen
