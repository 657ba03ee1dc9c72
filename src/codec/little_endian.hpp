#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/bytes.hpp"

namespace stagegen {

// The signed value of 32 bits in two's complement (which a conversion to a
// signed type gives, modulo 2^32, since C++20).
constexpr std::int32_t int32FromBits(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// The low 16 bits of a value as a signed 16-bit value, as a 16-bit field of
// the files holds a wider number.
constexpr std::int16_t lowInt16(std::int32_t value) { return static_cast<std::int16_t>(value); }

// 32-bit sums as the files hold them: wrapping around in two's complement.
constexpr std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
  return int32FromBits(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Every multi-byte value of the formats is little-endian, whatever the host's
// byte order: these are the one place where values are taken apart into
// bytes and put together from them.
inline std::int16_t loadInt16(const Byte* bytes) { return lowInt16(bytes[0] | bytes[1] << 8); }

inline std::int32_t loadInt32(const Byte* bytes) {
  // On a little-endian host the bytes are the value as it is held: one load,
  // which also keeps the function small enough to be inlined everywhere.
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return int32FromBits(bits);
  } else {
    return int32FromBits(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  }
}

// The one encoder of a fixed-width value: its bytes, least significant
// first.
template <std::integral T>
inline void storeLittleEndian(Byte* bytes, T value) {
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &bits, sizeof bits);
  } else {
    for (std::size_t index = 0; index < sizeof bits; ++index) {
      bytes[index] = static_cast<Byte>((bits >> (8 * index)) & 0xFFU);
    }
  }
}

template <std::integral T>
inline std::array<Byte, sizeof(T)> littleEndianBytes(T value) {
  std::array<Byte, sizeof(T)> bytes;
  storeLittleEndian(bytes.data(), value);
  return bytes;
}

inline void storeInt16(Byte* bytes, std::int16_t value) { storeLittleEndian(bytes, value); }
inline void storeInt32(Byte* bytes, std::int32_t value) { storeLittleEndian(bytes, value); }

}  // namespace stagegen
