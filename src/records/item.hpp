#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/lists.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// The opaque payload of item effect 2.
using ItemEffectBlock = std::array<Byte, 82>;

// One effect of an item: a header like a command's and a payload chosen by
// the effect number.
struct ItemEffect {
  std::int32_t headValue = 0;
  std::uint8_t headByte = 0;
  std::int8_t effectNumber = 0;
  // Effect 2: the 82-byte block; effect 3: a payload of command layout 27;
  // any other number: none.
  std::variant<std::monostate, ItemEffectBlock, CommandPayload> payload;

  friend bool operator==(const ItemEffect&, const ItemEffect&) = default;
};

// One item definition; nothing in it is interpreted.
struct Item {
  std::int32_t wordA = 0;
  std::array<Byte, 5> bytesA{};
  std::int16_t shortA = 0;
  std::int16_t shortB = 0;
  std::int16_t shortC = 0;
  std::uint8_t byteA = 0;
  std::int16_t shortD = 0;
  std::uint8_t byteB = 0;
  std::uint8_t byteC = 0;
  std::uint8_t byteD = 0;
  std::int16_t shortE = 0;
  std::uint8_t byteE = 0;
  std::uint8_t byteF = 0;
  std::uint8_t byteG = 0;
  std::int16_t shortF = 0;
  std::int32_t wordB = 0;
  CountedBlock text;
  std::int16_t shortG = 0;
  std::int16_t shortH = 0;
  std::int32_t wordC = 0;
  std::array<Byte, 13> bytesB{};
  std::int32_t wordD = 0;
  HeldList<ItemEffect> effects;

  friend bool operator==(const Item&, const Item&) = default;
};

// The fewest bytes on disk: an item without text bytes or effects, an effect
// without a payload.
inline constexpr std::size_t itemMinimumStoredSize = 65;
inline constexpr std::size_t itemEffectMinimumStoredSize = 6;

// Printed on standard output once for every effect read or written whose
// number is neither 2 nor 3.
inline constexpr std::string_view unsupportedItemEffectMessage = "非対応のアイテム効果番号が指定されました。\n";

// An effect number other than 2 and 3 prints the message above and has no
// payload; nothing more is read for it.
void readItemEffect(ByteReader& reader, ItemEffect& effect);
ItemEffect readItemEffect(ByteReader& reader);
// Throws std::logic_error when the payload does not match the effect number.
void writeItemEffect(ByteWriter& writer, const ItemEffect& effect);

void readItem(ByteReader& reader, Item& item);
Item readItem(ByteReader& reader);
void writeItem(ByteWriter& writer, const Item& item);

}  // namespace stagegen
