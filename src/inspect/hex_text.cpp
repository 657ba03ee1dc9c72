/*
 * Turns bytes into upper-case hex digits, and digits of either case back into bytes. Writing
 * copies digit pairs from a table made at compile time; reading goes through digitValue, whose -1
 * marks a character that is no hex digit.
 */
#include "inspect/hex_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace stagegen {
namespace {

int digitValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  return -1;
}

}  // namespace

// The caller provides the room, two characters for each byte; no terminating null is written.
char* writeHexDigits(ByteSpan bytes, char* out) noexcept {
  // The two digits of every byte, so that a byte takes one copy.
  static constexpr std::array<char, 512> pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> all{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
      // A byte's pair starts at twice its value: 0x4F is 79, so '4' is at 158 and 'F' at 159.
      all[2 * byte] = digits[byte >> 4];
      all[2 * byte + 1] = digits[byte & 0x0F];
    }
    return all;
  }();
  for (const Byte byte : bytes) {
    std::memcpy(out, &pairs[2 * std::size_t{byte}], 2);
    out += 2;
  }
  return out;
}

std::string hexDigits(ByteSpan bytes) {
  // The string has its full size beforehand, as writeHexDigits writes through a pointer and cannot
  // make it grow.
  std::string text(bytes.size() * 2, '\0');
  writeHexDigits(bytes, text.data());
  return text;
}

bool isHexDigits(std::string_view digits) {
  return digits.size() % 2 == 0 &&
         std::all_of(digits.begin(), digits.end(), [](char digit) { return digitValue(digit) >= 0; });
}

std::optional<ByteBuffer> bytesOfHex(std::string_view digits) {
  // The loop reads digits in pairs, so an odd count would take it past the last one.
  if (digits.size() % 2 != 0) {
    return std::nullopt;
  }
  ByteBuffer bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t index = 0; index < digits.size(); index += 2) {
    const int high = digitValue(digits[index]);
    const int low = digitValue(digits[index + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<Byte>(high << 4 | low));
  }
  return bytes;
}

}  // namespace stagegen
