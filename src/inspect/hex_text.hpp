#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/bytes.hpp"

namespace stagegen {

// Bytes as hex digits (upper case, as a hex editor shows them), in lines of
// hexLineBytes bytes, so that a diff of two dumps shows which line changed.
inline constexpr std::size_t hexLineBytes = 16;

std::string hexDigits(ByteSpan bytes);
// Writes the 2 * bytes.size() digits at `out`; gives the end of them.
char* writeHexDigits(ByteSpan bytes, char* out) noexcept;

// Whether `digits` is an even number of hex digits (either case).
bool isHexDigits(std::string_view digits);

// The bytes of a string of hex digits (either case); none for an odd number
// of digits or a character that is not a hex digit.
std::optional<ByteBuffer> bytesOfHex(std::string_view digits);

}  // namespace stagegen
