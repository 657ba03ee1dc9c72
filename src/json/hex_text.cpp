#include "json/hex_text.hpp"

#include <array>
#include <cstring>

namespace stagegen {

int hexDigitValue(int character) {
  if (character >= '0' && character <= '9') {
    return character - '0';
  }
  if (character >= 'A' && character <= 'F') {
    return character - 'A' + 10;
  }
  if (character >= 'a' && character <= 'f') {
    return character - 'a' + 10;
  }
  return -1;
}

char* writeHexDigits(ByteSpan bytes, char* out) noexcept {
  // The two digits of every byte, so that a byte takes one copy.
  static constexpr std::array<char, 512> pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> all{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
      all.at(2 * byte) = digits[byte >> 4];
      all.at(2 * byte + 1) = digits[byte & 0x0F];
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
  std::string text(bytes.size() * 2, '\0');
  writeHexDigits(bytes, text.data());
  return text;
}

bool appendBytesOfHex(std::string_view digits, ByteBuffer& bytes) {
  if (digits.size() % 2 != 0) {
    return false;
  }
  for (std::size_t index = 0; index < digits.size(); index += 2) {
    const int high = hexDigitValue(static_cast<unsigned char>(digits[index]));
    const int low = hexDigitValue(static_cast<unsigned char>(digits[index + 1]));
    if (high < 0 || low < 0) {
      return false;
    }
    bytes.push_back(static_cast<Byte>(high << 4 | low));
  }
  return true;
}

}  // namespace stagegen
