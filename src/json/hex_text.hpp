#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace stagegen {

// Bytes as hex digits (upper case, as a hex editor shows them), in lines of
// hexLineBytes bytes, so that a diff of two dumps shows which line changed.
inline constexpr std::size_t hexLineBytes = 16;

std::string hexDigits(ByteSpan bytes);
// Writes the 2 * bytes.size() digits at `out`; gives the end of them.
char* writeHexDigits(ByteSpan bytes, char* out) noexcept;

// The value of a hex digit (either case), or -1 for any other character.
int hexDigitValue(int character);

// Appends the bytes of an even number of hex digits (either case); false,
// with only some of them appended, for any other text.
bool appendBytesOfHex(std::string_view digits, ByteBuffer& bytes);

}  // namespace stagegen
