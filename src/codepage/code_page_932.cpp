/*
 * Converts between code page 932 bytes and UTF-8, with the decoding tables as the single source
 * for both directions. Decoding looks a code up directly, while encoding goes through a reverse
 * table that is derived from those same lookups on first use and then shared by later calls. Codes
 * listed as irreversible still have a character, but they are kept out of the reverse table and
 * refused by the strict decoder, which is what makes its round trip exact. The string functions
 * step through their input one character at a time and stop at the first one that does not
 * convert.
 */
#include "codepage/code_page_932.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "codepage/code_page_932_table.hpp"
#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

// Cannot clash with a real code, since 0xFF is not a lead byte.
constexpr std::uint16_t noCode = 0xFFFF;  // not a code of code page 932

// The binary search relies on irreversibleCodes being sorted in ascending order.
bool isIrreversible(std::uint16_t code) {
  return std::binary_search(cp932::irreversibleCodes.begin(), cp932::irreversibleCodes.end(), code);
}

// The code of every character of the Basic Multilingual Plane, from the
// decoding tables without the irreversible codes.
const std::array<std::uint16_t, 0x10000>& codesOfCharacters() {
  // Built once, on the first call; initialization of a local static is safe when threads race to
  // it. The table takes 128 KiB, so it is built on the heap rather than on the stack.
  static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> codes = [] {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(noCode);
    // The counter is wider than 16 bits because a std::uint16_t would wrap to 0 after 0xFFFF and
    // the loop would not end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
      const auto candidate = static_cast<std::uint16_t>(code);
      const std::optional<char32_t> character = codePage932Character(candidate);
      if (character && !isIrreversible(candidate)) {
        (*table)[*character] = candidate;
      }
    }
    return table;
  }();
  return *codes;
}

}  // namespace

std::optional<char32_t> codePage932Character(std::uint16_t code) {
  std::uint16_t character = cp932::noCharacter;
  if (code < 0x100) {
    character = cp932::singleByteCharacters[code];
  } else {
    const auto lead = static_cast<std::uint8_t>(code >> 8);
    const auto trail = static_cast<std::uint8_t>(code & 0xFF);
    if (cp932::isLeadByte(lead) && trail >= cp932::firstTrailByte && trail <= cp932::lastTrailByte) {
      // Each lead byte owns a row of 189 trail bytes. Code 0xE040, for example, has lead index 31
      // and trail offset 0, so its entry is 31 * 189 = 5859.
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
  // The reverse table has 0x10000 entries, so this check must come before the lookup.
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
  text.reserve(bytes.size() * 3 / 2);
  for (std::size_t position = 0; position < bytes.size();) {
    std::uint16_t code = static_cast<unsigned char>(bytes[position]);
    std::size_t length = 1;
    if (cp932::isLeadByte(static_cast<std::uint8_t>(code))) {
      // A lead byte at the very end has no trail byte to pair with.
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

bool isCodePage932Text(std::string_view bytes) {
  for (std::size_t position = 0; position < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[position]);
    if (byte < 0x80) {
      ++position;
      continue;
    }
    std::uint16_t code = byte;
    if (cp932::isLeadByte(byte)) {
      if (position + 1 == bytes.size()) {
        return false;
      }
      code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(bytes[position + 1]));
      // Steps over the lead byte only; the increment at the end of the loop steps over the trail
      // byte.
      ++position;
    }
    if (!codePage932Character(code)) {
      return false;
    }
    ++position;
  }
  return true;
}

std::optional<CodePage932Failure> appendCodePage932(std::string_view utf8Text, std::string& out) {
  const std::array<std::uint16_t, 0x10000>& codes = codesOfCharacters();
  // No code takes more bytes than its character's UTF-8, so the bytes fit in
  // as many as the text has.
  const std::size_t outStart = out.size();
  // May move the buffer of `out`, so `utf8Text` must not be a view into it.
  out.resize(outStart + utf8Text.size());
  char* const outBegin = out.data();
  std::size_t written = outStart;
  std::optional<CodePage932Failure> failure;
  for (std::size_t position = 0; position < utf8Text.size();) {
    const auto first = static_cast<unsigned char>(utf8Text[position]);
    if (first < 0x80) {  // ASCII is its own code
      outBegin[written++] = static_cast<char>(first);
      ++position;
      continue;
    }
    // Kept for the failure's offset, because nextUtf8Character moves `position` on.
    const std::size_t start = position;
    const std::optional<char32_t> character = nextUtf8Character(utf8Text, position);
    if (!character) {
      failure = CodePage932Failure{start, std::nullopt};
      break;
    }
    const std::uint16_t code = *character <= 0xFFFF ? codes[*character] : noCode;
    if (code == noCode) {
      failure = CodePage932Failure{start, character};
      break;
    }
    if (code >= 0x100) {
      outBegin[written++] = static_cast<char>(code >> 8);
    }
    outBegin[written++] = static_cast<char>(code & 0xFF);
  }
  // Cuts off the unused room, after a failure as well, so that `out` ends with the last character
  // converted.
  out.resize(written);
  return failure;
}

std::optional<std::string> encodeCodePage932(std::string_view utf8Text) {
  std::string bytes;
  bytes.reserve(utf8Text.size());
  // A returned failure counts as true here, and the partly filled `bytes` is dropped.
  if (appendCodePage932(utf8Text, bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace stagegen
