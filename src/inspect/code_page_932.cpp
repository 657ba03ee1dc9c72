/*
 * Converts text between code page 932 and UTF-8 without replacement characters: one byte or
 * character that has no counterpart leaves the whole text without a result. Both directions rest
 * on the same decoding tables. Encoding looks characters up in a table that is inverted from them
 * on first use, with the irreversible codes left out, and decoding refuses those same codes.
 */
#include "inspect/code_page_932.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "inspect/code_page_932_table.hpp"

namespace stagegen {
namespace {

constexpr std::uint16_t noCode = 0xFFFF;  // not a code of code page 932

// The search is binary, so the table must list the irreversible codes in ascending order.
bool isIrreversible(std::uint16_t code) {
  return std::binary_search(cp932::irreversibleCodes.begin(), cp932::irreversibleCodes.end(), code);
}

// The code of every character of the Basic Multilingual Plane, from the
// decoding tables without the irreversible codes.
const std::array<std::uint16_t, 0x10000>& codesOfCharacters() {
  // Built by the first call and shared by the later ones; the language makes this initialization
  // safe between threads. The 65,536 entries of two bytes take 128 KiB, which are kept on the heap
  // rather than on the stack.
  static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> codes = [] {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(noCode);
    // The counter is wider than a code: a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
      const auto candidate = static_cast<std::uint16_t>(code);
      const std::optional<char32_t> character = codePage932Character(candidate);
      // Without the second test, an irreversible code could overwrite the entry of the code that
      // its character should encode to, since a later code replaces an earlier one.
      if (character && !isIrreversible(candidate)) {
        (*table)[*character] = candidate;
      }
    }
    return table;
  }();
  return *codes;
}

// Writes three bytes at most, which is enough for the 16-bit characters of the tables. U+3042, for
// example, becomes E3 81 82.
void appendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// The next character of valid UTF-8 at `position`, which it moves past; none
// for a malformed, overlong or surrogate sequence.
std::optional<char32_t> nextUtf8Character(std::string_view text, std::size_t& position) {
  const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char first = byteAt(position);
  std::size_t length = 0;
  char32_t character = 0;
  // The least character that needs a sequence of this length. A smaller result is an overlong
  // form: C0 80 gives 0, which is below 0x80.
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
    // A byte from 80 to BF only continues a character, and none starts with F8 or above.
    return std::nullopt;
  }
  // Checked before the loop, which would otherwise read behind the end of a text that is cut off
  // within a character.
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
  // Moved only here and in the one-byte case, so a failure leaves `position` at the start of the
  // bad sequence.
  position += length;
  return character;
}

}  // namespace

std::optional<char32_t> codePage932Character(std::uint16_t code) {
  std::uint16_t character = cp932::noCharacter;
  if (code < 0x100) {
    character = cp932::singleByteCharacters[code];
  } else {
    const auto lead = static_cast<std::uint8_t>(code >> 8);
    const auto trail = static_cast<std::uint8_t>(code & 0xFF);
    // The range of the trail byte must be checked before the index is computed: each lead byte has
    // a row of trailByteCount entries, and a trail byte outside the range would reach into another
    // row or out of the table.
    if (cp932::isLeadByte(lead) && trail >= cp932::firstTrailByte && trail <= cp932::lastTrailByte) {
      character =
          cp932::doubleByteCharacters[cp932::leadIndex(lead) * cp932::trailByteCount + (trail - cp932::firstTrailByte)];
    }
  }
  if (character == cp932::noCharacter) {
    return std::nullopt;
  }
  return character;
}

std::optional<std::uint16_t> codePage932Code(char32_t character) {
  // The table ends at U+FFFF, so characters beyond it, such as most emoji, are turned away before
  // the lookup.
  if (character > 0xFFFF) {
    return std::nullopt;
  }
  const std::uint16_t code = codesOfCharacters()[character];
  if (code == noCode) {
    return std::nullopt;
  }
  return code;
}

std::optional<std::string> decodeCodePage932(std::string_view bytes) {
  std::string text;
  // Room for text of double-byte characters, whose two bytes become three at most: 10 bytes give
  // up to 15. Single-byte characters that take three bytes in UTF-8 can make the string grow
  // further.
  text.reserve(bytes.size() * 3 / 2);
  for (std::size_t position = 0; position < bytes.size();) {
    std::uint16_t code = static_cast<unsigned char>(bytes[position]);
    std::size_t length = 1;
    if (cp932::isLeadByte(static_cast<std::uint8_t>(code))) {
      // A lead byte at the very end has no trail byte to read.
      if (position + 1 == bytes.size()) {
        return std::nullopt;
      }
      code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(bytes[position + 1]));
      length = 2;
    }
    const std::optional<char32_t> character = codePage932Character(code);
    // A character whose own code is another one would not encode back to
    // these bytes.
    if (!character || isIrreversible(code)) {
      return std::nullopt;
    }
    appendUtf8(text, *character);
    position += length;
  }
  return text;
}

std::optional<std::string> encodeCodePage932(std::string_view utf8Text) {
  std::string bytes;
  bytes.reserve(utf8Text.size());
  for (std::size_t position = 0; position < utf8Text.size();) {
    // This call moves `position`, so the loop needs no step of its own.
    const std::optional<char32_t> character = nextUtf8Character(utf8Text, position);
    if (!character) {
      return std::nullopt;
    }
    const std::optional<std::uint16_t> code = codePage932Code(*character);
    if (!code) {
      return std::nullopt;
    }
    // The lead byte goes first: 0x82A0 is written as 82 A0, while a code below 0x100 is a single
    // byte.
    if (*code >= 0x100) {
      bytes += static_cast<char>(*code >> 8);
    }
    bytes += static_cast<char>(*code & 0xFF);
  }
  return bytes;
}

}  // namespace stagegen
