#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stagegen {

// The contents of a binary file, or of a file to be written, as raw bytes.
using Byte = std::uint8_t;
using ByteBuffer = std::vector<Byte>;
using ByteSpan = std::span<const Byte>;

// The signed value of 32 bits in two's complement, without relying on how the
// host converts out-of-range values.
constexpr std::int32_t int32FromBits(std::uint32_t bits) {
  return bits >= 0x80000000U ? static_cast<std::int32_t>(bits - 0x80000000U) - 0x7FFFFFFF - 1
                             : static_cast<std::int32_t>(bits);
}

// The low 16 bits of a value as a signed 16-bit value, as a 16-bit field of
// the files holds a wider number.
constexpr std::int16_t lowInt16(std::int32_t value) {
  const auto bits = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFU);
  return static_cast<std::int16_t>(bits >= 0x8000U ? static_cast<std::int32_t>(bits) - 0x10000 : bits);
}

// 32-bit sums as the files hold them: wrapping around in two's complement.
constexpr std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
  return int32FromBits(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace stagegen
