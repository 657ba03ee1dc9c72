#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace stagegen::cp932 {

// The published mapping of code page 932, as tables (generated into
// code_page_932_table.cpp by generate_code_page_932_table.py).

inline constexpr std::uint16_t noCharacter = 0xFFFF;
inline constexpr std::size_t leadByteCount = 60;  // 0x81 to 0x9F and 0xE0 to 0xFC
inline constexpr std::uint8_t firstTrailByte = 0x40;
inline constexpr std::uint8_t lastTrailByte = 0xFC;
inline constexpr std::size_t trailByteCount = lastTrailByte - firstTrailByte + 1;

constexpr bool isLeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr std::size_t leadIndex(std::uint8_t lead) { return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u; }

extern const std::array<std::uint16_t, 256> singleByteCharacters;
extern const std::array<std::uint16_t, leadByteCount * trailByteCount> doubleByteCharacters;
extern const std::array<std::uint16_t, 398> irreversibleCodes;

}  // namespace stagegen::cp932
