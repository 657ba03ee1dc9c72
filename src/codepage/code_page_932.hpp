#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stagegen {

// Conversion between code page 932 (Shift_JIS as Windows has it) and UTF-8,
// from one table, so that every platform converts alike.

// The character of a code: a single byte (0x00 to 0xFF) or a double-byte code
// (lead byte * 256 + trail byte); none when the code has no character.
std::optional<char32_t> codePage932Character(std::uint16_t code);

// The code of a character; none when code page 932 has no code for it. A
// character that several codes decode to has one code of its own.
std::optional<std::uint16_t> codePage932Code(char32_t character);

// The bytes as UTF-8 when every character of them has a code and encoding the
// text again gives exactly these bytes; none otherwise.
std::optional<std::string> decodeCodePage932(std::string_view bytes);

// Whether every byte and byte pair of the bytes is a character of code page
// 932 (also one whose own code is another), so that they read as its text.
bool isCodePage932Text(std::string_view bytes);

// The UTF-8 text as code page 932 bytes; none when it is not valid UTF-8 or
// holds a character without a code.
std::optional<std::string> encodeCodePage932(std::string_view utf8Text);

// Where a UTF-8 text does not encode: the byte offset of the first character
// without a code and that character, or of the first bytes that are not valid
// UTF-8 (no character then).
struct CodePage932Failure {
  std::size_t offset = 0;
  std::optional<char32_t> character;

  friend bool operator==(const CodePage932Failure&, const CodePage932Failure&) = default;
};

// Appends the UTF-8 text to `out` as code page 932 bytes; on failure `out`
// ends with the bytes of the characters before the failure.
std::optional<CodePage932Failure> appendCodePage932(std::string_view utf8Text, std::string& out);

}  // namespace stagegen
