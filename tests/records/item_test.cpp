/*
 * Checks how items and their effects are read and written: an item is a run of fixed fields with a
 * counted text in the middle and a counted list of effects at its end. effectBytes builds single
 * effects, itemBytes wraps them in an item, and the tests compare what is written after reading
 * with those bytes. An effect's number picks its payload: 2 gives a block of 82 bytes, 3 a command
 * payload of layout 27, and the other numbers tried here give none. Such an effect ends after its
 * six-byte head and raises a notice both on reading and on writing.
 */
#include "records/item.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/read_one.hpp"
#include "support/recorded_notices.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::readOne;
using fixtures::RecordedNotices;

const std::string unsupportedMessage = "非対応のアイテム効果番号が指定されました。\n";

// The head takes six bytes, so effect 2 has 6 + 82 = 88 bytes, effect 3 has 6 + 42 = 48, and other
// numbers have the head alone. The block of effect 2 counts from 1 to 82, so a lost or moved byte
// shows.
ByteBuffer effectBytes(int number) {
  ByteBuilder effect;
  effect.i32(1000 + number).u8(0x44).i8(number);
  if (number == 2) {
    for (unsigned index = 0; index < 82; ++index) {
      effect.u8(index + 1);
    }
  } else if (number == 3) {
    // Layout 27: the 38-byte head, then the value at image offset 40.
    effect.fill(38, 0x3C).i32(-77);
  }
  return effect;
}

// An item with distinct field values around the given text and effects.
ByteBuffer itemBytes(const CountedBlock& text, std::int32_t effectCount, const std::vector<ByteBuffer>& effects) {
  ByteBuilder item;
  item.i32(-5).bytes({1, 2, 3, 4, 5}).i16(-6).i16(7).i16(8).u8(9).i16(10).u8(11).u8(12).u8(13).i16(14);
  item.u8(15).u8(16).u8(17).i16(-18).i32(0x13141516);
  item.block(text.count, text.bytes);
  // effectCount is stored as given and not taken from effects.size(), so that a test can store a
  // negative count or one larger than the list.
  item.i16(-19).i16(20).i32(21).fill(13, 0x16).i32(0x17181920).i32(effectCount);
  for (const ByteBuffer& effect : effects) {
    item.bytes(effect);
  }
  return item;
}

struct ItemCase {
  const char* name;
  CountedBlock text;
  std::int32_t effectCount;
  std::vector<int> effectNumbers;
};

// Counts are kept apart from contents. An effect count of -1 reads as no effects, yet it stays -1
// in the item and is written back so; a count rebuilt from the empty list would be 0 and break the
// comparison.
TEST(Item, ComesBackByteForByteWithItsCountsAsStored) {
  const ItemCase cases[] = {
      {"no text, no effects", {0, ""}, 0, {}},
      {"text count 1", {1, ""}, 0, {}},
      {"negative text count", {-2, ""}, 0, {}},
      {"text with its zero", {7, std::string("abcdef\0", 7)}, 0, {}},
      {"text without a zero", {7, "abcdefg"}, 0, {}},
      {"negative effect count", {0, ""}, -1, {}},
      {"very negative effect count", {3, std::string("x\0y", 3)}, -0x7FFFFFFF, {}},
      {"effect 2", {0, ""}, 1, {2}},
      {"effects 2 and 3", {7, std::string("ab\0cde\0", 7)}, 2, {2, 3}},
      {"effects 3, 3, 2", {2, "ab"}, 3, {3, 3, 2}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ByteBuffer> effects;
    for (const int number : c.effectNumbers) {
      effects.push_back(effectBytes(number));
    }
    const ByteBuffer stored = itemBytes(c.text, c.effectCount, effects);
    ByteReader reader(stored, "stage");
    const Item item = readOne<Item>(reader);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.effects.count, c.effectCount);
    ASSERT_EQ(item.effects.elements.size(), c.effectNumbers.size());
    for (std::size_t index = 0; index < c.effectNumbers.size(); ++index) {
      EXPECT_EQ(item.effects.elements[index].number(), c.effectNumbers[index]);
    }
    EXPECT_EQ(writeRecordFile(item), stored);
  }
}

TEST(Item, TakesSixtyFiveBytesBesideItsTextAndEffects) {
  const ByteBuffer stored = itemBytes({7, "abcdefg"}, 2, {effectBytes(2), effectBytes(3)});
  // The 65 bytes are 32 before the text's count, 4 for that count and 29 behind the text, which
  // include the effect count.
  EXPECT_EQ(stored.size(), 65U + 7U + 88U + 48U);
  ByteReader reader(stored, "stage");
  const Item item = readOne<Item>(reader);
  EXPECT_EQ(reader.offset(), stored.size());
  // Fields on both sides of the text.
  EXPECT_EQ(item.wordB, 0x13141516);
  EXPECT_EQ(item.shortF, -18);
  EXPECT_EQ(item.shortG, -19);
  EXPECT_EQ(item.wordD, 0x17181920);
}

TEST(ItemEffect, EffectThreeHoldsACommandPayloadOfLayout27) {
  const ByteBuffer stored = effectBytes(3);
  ByteReader reader(stored, "stage");
  const ItemEffect effect = readOne<ItemEffect>(reader);
  EXPECT_EQ(reader.offset(), 48U);
  ASSERT_NE(effect.commandPayload(), nullptr);
  const CommandPayload& payload = *effect.commandPayload();
  EXPECT_EQ(payload.layoutNumber(), 27);
  // The value is stored at byte 38 of the payload but belongs at image offset 40, because layout
  // 27 does not store image bytes 38 and 39. Image byte 37 is the last one before that gap.
  EXPECT_EQ(payload.int32At(40), -77);
  EXPECT_EQ(payload.image()[37], 0x3C);
}

TEST(ItemEffect, NumbersOtherThanTwoAndThreeTakeSixBytesAndReportOnReadingAndOnWriting) {
  // 27 is a command number but not an effect number: the payload of layout 27 is reached through
  // effect 3.
  for (const int number : {1, 0, 4, -1, 27, 127}) {
    SCOPED_TRACE(number);
    ByteBuilder stored;
    stored.bytes(effectBytes(number)).bytes(effectBytes(2));
    ByteReader reader(stored.buffer(), "stage");
    RecordedNotices readNotices;
    const ItemEffect effect = readOne<ItemEffect>(reader, readNotices.sink());
    EXPECT_EQ(readNotices.text, unsupportedMessage);
    EXPECT_EQ(reader.offset(), 6U);
    EXPECT_EQ(effect.block(), nullptr);
    EXPECT_EQ(effect.commandPayload(), nullptr);
    // The same sink is used again, and its text must stay as it was: a supported effect adds no
    // notice.
    EXPECT_EQ(readOne<ItemEffect>(reader, readNotices.sink()).number(), 2);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(readNotices.text, unsupportedMessage);

    RecordedNotices writeNotices;
    EXPECT_EQ(writeRecordFile(effect, writeNotices.sink()), effectBytes(number));
    EXPECT_EQ(writeNotices.text, unsupportedMessage);
  }
}

TEST(ItemEffect, ThePayloadIsAlwaysTheOneTheNumberSelects) {
  ItemEffect effect(3);
  EXPECT_EQ(effect.block(), nullptr);
  CommandPayload* const payload = effect.commandPayload();
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->layoutNumber(), 27);
  // This value must not survive a change of number. After going to 2 and back to 3, the payload is
  // written as 42 zero bytes.
  payload->setInt32At(0, 7);
  // A new number brings a fresh payload of its kind.
  effect.selectNumber(2);
  EXPECT_EQ(effect.commandPayload(), nullptr);
  EXPECT_EQ(writeRecordFile(effect), ByteBuilder().i32(0).u8(0).i8(2).fill(82).buffer());
  effect.selectNumber(3);
  EXPECT_EQ(writeRecordFile(effect), ByteBuilder().i32(0).u8(0).i8(3).fill(42).buffer());
  for (const int number : {0, 1, 4, -1}) {
    SCOPED_TRACE(number);
    effect.selectNumber(static_cast<ItemEffect::Number>(number));
    EXPECT_EQ(effect.block(), nullptr);
    EXPECT_EQ(effect.commandPayload(), nullptr);
  }
}

TEST(Item, AnEffectCountTheFileCannotHoldIsRefusedAndACutEffectIsNamed) {
  // With at least six bytes to an effect, this count would need nearly 13 billion bytes, while the
  // item holds 65 + 88 = 153.
  const ByteBuffer hostile = itemBytes({0, ""}, 0x7FFFFFFF, {effectBytes(2)});
  EXPECT_THROW((void)readRecordFile<Item>(hostile, "stage"), InputError);

  // The whole item has 65 + 48 + 88 = 201 bytes. Without the last 10 it ends inside the second
  // effect, which the error names as 1 because effects are numbered from 0.
  ByteBuffer cut = itemBytes({0, ""}, 2, {effectBytes(3), effectBytes(2)});
  cut.resize(cut.size() - 10);
  expectInputError([&] { (void)readRecordFile<Item>(cut, "stage"); }, "stage", ErrorPlace::atByteUpTo(cut.size()),
                   "アイテム効果 1");
}

}  // namespace
}  // namespace stagegen
