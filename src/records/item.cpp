/*
 * Moves items and their effects between stored bytes and memory. An item's fields are listed once
 * for both directions, ending in its effects, and each effect goes through its own reader and
 * writer. An effect starts with a header whose number decides which payload follows, so the number
 * has to be known before the payload can be read or written.
 */
#include "records/item.hpp"

#include <stdexcept>
#include <string>

#include "host/console.hpp"
#include "records/element_io.hpp"

namespace stagegen {
namespace {

constexpr std::int8_t blockEffect = 2;
constexpr std::int8_t commandPayloadEffect = 3;
constexpr int effectPayloadLayout = 27;

// The item's fields in stored order, for both directions.
template <class Io, class ItemRecord>
void visitItem(Io& io, ItemRecord& item) {
  io.field(item.wordA);
  io.field(item.bytesA);
  io.field(item.shortA);
  io.field(item.shortB);
  io.field(item.shortC);
  io.field(item.byteA);
  io.field(item.shortD);
  io.field(item.byteB);
  io.field(item.byteC);
  io.field(item.byteD);
  io.field(item.shortE);
  io.field(item.byteE);
  io.field(item.byteF);
  io.field(item.byteG);
  io.field(item.shortF);
  io.field(item.wordB);
  // The text varies in length, so the fields behind it have no fixed offset; those in front add up
  // to 32 bytes by their types.
  blockField(io, item.text);
  io.field(item.shortG);
  io.field(item.shortH);
  io.field(item.wordC);
  io.field(item.bytesB);
  io.field(item.wordD);
  heldList(io, item.effects, itemEffectMinimumStoredSize, "アイテム効果",
           ElementIo<ItemEffect, readItemEffect, writeItemEffect>{});
}

// Tells whether the held alternative is the one the number calls for. For effect 3 the layout
// counts too: layout 25 stores 46 bytes where layout 27 stores 42, which would shift everything
// behind it.
bool payloadMatches(const ItemEffect& effect) {
  switch (effect.effectNumber) {
    case blockEffect:
      return std::holds_alternative<ItemEffectBlock>(effect.payload);
    case commandPayloadEffect:
      return std::holds_alternative<CommandPayload>(effect.payload) &&
             std::get<CommandPayload>(effect.payload).layoutNumber() == effectPayloadLayout;
    default:
      return std::holds_alternative<std::monostate>(effect.payload);
  }
}

}  // namespace

void readItemEffect(ByteReader& reader, ItemEffect& effect) {
  effect.headValue = reader.readInt32();
  effect.headByte = reader.readUint8();
  effect.effectNumber = reader.readInt8();
  switch (effect.effectNumber) {
    case blockEffect:
      // An effect 2 takes 88 bytes in all: 6 of header and the 82-byte block.
      reader.readBytes(effect.payload.emplace<ItemEffectBlock>());
      break;
    case commandPayloadEffect:
      // The payload starts zeroed, so the two gap bytes of layout 27, which are not stored, stay
      // 0.
      readPayload(reader, effect.payload.emplace<CommandPayload>(effectPayloadLayout));
      break;
    default:
      // Drops a payload left from an earlier use of the element; writeItemEffect accepts such a
      // number only with no payload.
      effect.payload = std::monostate{};
      writeConsole(ConsoleStream::standardOutput, unsupportedItemEffectMessage);
      break;
  }
}

ItemEffect readItemEffect(ByteReader& reader) {
  ItemEffect effect;
  readItemEffect(reader, effect);
  return effect;
}

void writeItemEffect(ByteWriter& writer, const ItemEffect& effect) {
  // Checked before the first write, so a refused effect leaves no partial header in the output.
  if (!payloadMatches(effect)) {
    throw std::logic_error("item effect " + std::to_string(effect.effectNumber) + " with a payload of another kind");
  }
  writer.writeInt32(effect.headValue);
  writer.writeUint8(effect.headByte);
  writer.writeInt8(effect.effectNumber);
  switch (effect.effectNumber) {
    case blockEffect:
      writer.writeBytes(std::get<ItemEffectBlock>(effect.payload));
      break;
    case commandPayloadEffect:
      writePayload(writer, std::get<CommandPayload>(effect.payload));
      break;
    default:
      writeConsole(ConsoleStream::standardOutput, unsupportedItemEffectMessage);
      break;
  }
}

void readItem(ByteReader& reader, Item& item) { visitItem(reader, item); }

Item readItem(ByteReader& reader) {
  Item item;
  readItem(reader, item);
  return item;
}

void writeItem(ByteWriter& writer, const Item& item) { visitItem(writer, item); }

}  // namespace stagegen
