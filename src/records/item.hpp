#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// The opaque payload of item effect 2.
using ItemEffectBlock = std::array<Byte, 82>;

// One effect of an item: a header like a command's and a payload chosen by
// the effect number, which always matches it: effect 2 holds an 82-byte
// block, effect 3 a payload of command layout 27, any other number none.
class ItemEffect {
 public:
  using Number = std::int8_t;

  ItemEffect() = default;
  // A fresh payload (all zero) of the number's kind.
  explicit ItemEffect(Number number) { selectNumber(number); }

  std::int32_t headValue = 0;
  std::uint8_t headByte = 0;

  Number number() const noexcept { return number_; }
  void selectNumber(Number number) {
    number_ = number;
    switch (number) {
      case blockEffect:
        payload_.emplace<ItemEffectBlock>();
        break;
      case commandPayloadEffect:
        payload_.emplace<CommandPayload>(effectPayloadLayout);
        break;
      default:
        payload_.emplace<std::monostate>();
        break;
    }
  }

  // The block of effect 2 and the payload of effect 3, or nullptr.
  const ItemEffectBlock* block() const noexcept { return std::get_if<ItemEffectBlock>(&payload_); }
  const CommandPayload* commandPayload() const noexcept { return std::get_if<CommandPayload>(&payload_); }
  ItemEffectBlock* block() noexcept { return std::get_if<ItemEffectBlock>(&payload_); }
  CommandPayload* commandPayload() noexcept { return std::get_if<CommandPayload>(&payload_); }

  template <class Visit>
  bool visitPayload(Visit&& visit) {
    return visitOf(payload_, visit);
  }
  template <class Visit>
  bool visitPayload(Visit&& visit) const {
    return visitOf(payload_, visit);
  }

  // Reported once for every effect read or written whose number is neither 2
  // nor 3; nothing more than the header is stored for it.
  static constexpr std::string_view unsupportedNumberNotice = "非対応のアイテム効果番号が指定されました。\n";

  friend bool operator==(const ItemEffect&, const ItemEffect&) = default;

 private:
  static constexpr Number blockEffect = 2;
  static constexpr Number commandPayloadEffect = 3;
  static constexpr int effectPayloadLayout = 27;

  template <class Payload, class Visit>
  static bool visitOf(Payload& payload, Visit& visit) {
    return std::visit(
        [&visit](auto& held) {
          if constexpr (std::is_same_v<std::remove_const_t<std::remove_reference_t<decltype(held)>>, std::monostate>) {
            return false;
          } else {
            visit(held);
            return true;
          }
        },
        payload);
  }

  Number number_ = 0;
  std::variant<std::monostate, ItemEffectBlock, CommandPayload> payload_;
};

template <class Io, RecordOf<ItemEffect> E>
void describe(Io& io, E& effect) {
  io.field("headValue", effect.headValue);
  io.field("headByte", effect.headByte);
  io.selected("effectNumber", effect);
}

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

template <class Io, RecordOf<Item> I>
void describe(Io& io, I& item) {
  io.field("wordA", item.wordA);
  io.field("bytesA", item.bytesA);
  io.field("shortA", item.shortA);
  io.field("shortB", item.shortB);
  io.field("shortC", item.shortC);
  io.field("byteA", item.byteA);
  io.field("shortD", item.shortD);
  io.field("byteB", item.byteB);
  io.field("byteC", item.byteC);
  io.field("byteD", item.byteD);
  io.field("shortE", item.shortE);
  io.field("byteE", item.byteE);
  io.field("byteF", item.byteF);
  io.field("byteG", item.byteG);
  io.field("shortF", item.shortF);
  io.field("wordB", item.wordB);
  io.verbatim("text", item.text);
  io.field("shortG", item.shortG);
  io.field("shortH", item.shortH);
  io.field("wordC", item.wordC);
  io.field("bytesB", item.bytesB);
  io.field("wordD", item.wordD);
  io.list("effects", "アイテム効果", item.effects);
}

}  // namespace stagegen
