/*
 * Tests how a character file is read, written and edited. The stored bytes are built by hand,
 * field by field, so the expected layout does not depend on the code under test. Each sample flow
 * carries its index in wordA, which lets the insertion and removal tests compare plain lists of
 * ids. Most cases read stored bytes into a Character, then either write it back and compare bytes
 * or edit its flows and check what moved.
 */
#include "chara/character.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "chara_fixtures.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::flowBytes;
using fixtures::sampleFlowParts;

// A character with distinct field values around the given name block and flows.
ByteBuffer characterBytes(const CountedBlock& name, std::int32_t flowCount, const std::vector<ByteBuffer>& flows) {
  // The calls follow the stored order, and nearly every field has a value of its own, so a swapped
  // or skipped field shows up in the offset test. The fixed part before the name takes 90 bytes,
  // which puts the name's count at offset 90. The flow count is written as given and need not
  // match the flows, so that tests can store wrong counts.
  ByteBuilder character;
  character.i32(0x01020304).bytes({1, 2, 3, 4, 5, 6, 7}).i16(-8).i16(9).i16(10).i16(11);
  character.u8(12).u8(13).i16(-140).u8(15).i16(16);
  character.i16(17).u8(18).u8(19).i16(20).u8(21).u8(22).i16(23).u8(24).u8(25);
  character.i16(26).i16(27).fill(11, 0x1C).i32(29).i32(30).i16(31).u8(32).i32(33).u8(34).i16(35).i32(36);
  character.u8(37).i32(38).u8(39).u8(40).i16(41).u8(42).u8(43).i32(-44);
  character.block(name.count, name.bytes);
  character.i16(45).i16(-46).i32(47).i32(48).fill(37, 0x31).i32(-50).i32(flowCount);
  for (const ByteBuffer& flow : flows) {
    character.bytes(flow);
  }
  return character;
}

ByteBuffer sampleCharacterBytes(std::size_t flowCount) {
  std::vector<ByteBuffer> flows;
  for (std::size_t index = 0; index < flowCount; ++index) {
    flows.push_back(flowBytes(sampleFlowParts(static_cast<std::int32_t>(index))));
  }
  // The explicit length 5 keeps the closing zero in the string; the count covers the four letters
  // and that zero.
  return characterBytes({5, std::string("name\0", 5)}, static_cast<std::int32_t>(flowCount), flows);
}

std::vector<std::int32_t> flowIds(const Character& character) {
  std::vector<std::int32_t> ids;
  for (const Flow& flow : character.flows) {
    ids.push_back(flow.wordA);
  }
  return ids;
}

// The end is exclusive, like that of removeFlows: idRange(22, 30) gives 22 to 29, eight ids.
std::vector<std::int32_t> idRange(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = first; id < last; ++id) {
    ids.push_back(id);
  }
  return ids;
}

TEST(Character, ComesBackByteForByteWhenItsNameCountIsItsLengthPlusOne) {
  for (const std::size_t flowCount : {0U, 1U, 3U}) {
    SCOPED_TRACE(flowCount);
    const ByteBuffer stored = sampleCharacterBytes(flowCount);
    const Character character = readRecordFile<Character>(stored, "デフォルト.cha");
    EXPECT_EQ(character.name, "name");
    EXPECT_EQ(character.flows.size(), flowCount);
    EXPECT_EQ(writeRecordFile(character), stored);
  }
}

TEST(Character, FieldsSitAtTheirStoredOffsets) {
  const ByteBuffer stored = sampleCharacterBytes(1);
  const Character character = readRecordFile<Character>(stored, "デフォルト.cha");
  EXPECT_EQ(character.wordA, 0x01020304);
  EXPECT_EQ(character.bytesA[6], 7);
  EXPECT_EQ(character.shortsA[0], -8);
  EXPECT_EQ(character.shortsA[3], 11);
  EXPECT_EQ(character.byteA, 12);
  EXPECT_EQ(character.byteB, 13);
  // The fields before it take 4 + 7 + 8 + 1 + 1 = 21 bytes.
  EXPECT_EQ(character.variantNumber, -140);  // stored offset 21
  EXPECT_EQ(character.byteC, 15);
  EXPECT_EQ(character.shortA, 16);
  // Each triplet is a short and two bytes, so the three hold 17 to 19, 20 to 22 and 23 to 25.
  EXPECT_EQ(character.triplets[0].shortValue, 17);
  EXPECT_EQ(character.triplets[0].firstByte, 18);
  EXPECT_EQ(character.triplets[1].shortValue, 20);
  EXPECT_EQ(character.triplets[2].secondByte, 25);
  EXPECT_EQ(character.shortB, 26);
  EXPECT_EQ(character.shortC, 27);
  EXPECT_EQ(character.bytesB[10], 0x1C);
  EXPECT_EQ(character.wordB, 29);
  EXPECT_EQ(character.wordC, 30);
  EXPECT_EQ(character.shortD, 31);
  EXPECT_EQ(character.byteD, 32);
  EXPECT_EQ(character.wordD, 33);
  EXPECT_EQ(character.byteE, 34);
  EXPECT_EQ(character.shortE, 35);
  EXPECT_EQ(character.wordE, 36);
  EXPECT_EQ(character.byteF, 37);
  EXPECT_EQ(character.wordF, 38);
  EXPECT_EQ(character.byteG, 39);
  EXPECT_EQ(character.byteH, 40);
  EXPECT_EQ(character.shortF, 41);
  EXPECT_EQ(character.byteI, 42);
  EXPECT_EQ(character.byteJ, 43);
  EXPECT_EQ(character.wordG, -44);  // stored offset 86
  // From here on the fields are stored behind the name, so their offsets depend on its length.
  EXPECT_EQ(character.shortG, 45);
  EXPECT_EQ(character.shortH, -46);
  EXPECT_EQ(character.wordH, 47);
  EXPECT_EQ(character.wordI, 48);
  EXPECT_EQ(character.bytesC[36], 0x31);
  EXPECT_EQ(character.wordJ, -50);
  EXPECT_EQ(character.flows[0].wordA, 0);
  // As 16 bits, -140 is 0xFF74; the low byte 0x74 comes first.
  EXPECT_EQ(stored[21], static_cast<Byte>(-140 & 0xFF));
  EXPECT_EQ(stored[90], 5);  // the name count
}

// One stored name block, the name expected from reading it, and the block expected when that name
// is written again.
struct NameCase {
  const char* name;
  CountedBlock stored;
  std::string text;
  CountedBlock written;
};

TEST(Character, NameKeepsTheBytesBeforeItsFirstZeroAndIsWrittenWithItsLengthPlusOne) {
  // Only a count that is the name's length plus one comes back unchanged. In the inner zero case
  // all 8 stored bytes belong to the block, but just "abc" is kept and written with count 4. An
  // empty name is written with count 1, also where 0 or -4 was read.
  const NameCase cases[] = {
      {"count 0", {0, ""}, "", {1, ""}},
      {"count 1", {1, ""}, "", {1, ""}},
      {"negative count", {-4, ""}, "", {1, ""}},
      {"well formed", {4, std::string("abc\0", 4)}, "abc", {4, std::string("abc\0", 4)}},
      {"inner zero", {8, std::string("abc\0def\0", 8)}, "abc", {4, std::string("abc\0", 4)}},
      {"no zero", {3, "abc"}, "abc", {4, std::string("abc\0", 4)}},
      {"Shift_JIS",
       {5, std::string("\x83\x65\x83\x67\0", 5)},
       "\x83\x65\x83\x67",
       {5, std::string("\x83\x65\x83\x67\0", 5)}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flow behind the name shows that reading went on at the right byte: a reader that took
    // too few or too many name bytes would misread what follows.
    const ByteBuffer flow = flowBytes(sampleFlowParts(1));
    const Character character = readRecordFile<Character>(characterBytes(c.stored, 1, {flow}), "c.cha");
    EXPECT_EQ(character.name, c.text);
    ASSERT_EQ(character.flows.size(), 1U);
    EXPECT_EQ(writeRecordFile(character), characterBytes(c.written, 1, {flow}));
  }
}

TEST(Character, AFlowCountOfZeroOrLessReadsNoFlowsAndIsWrittenAsZero) {
  // The last value is the lowest 32-bit integer, written as a subtraction because its magnitude
  // does not fit an int literal.
  for (const std::int32_t count : {0, -1, -0x7FFFFFFF - 1}) {
    SCOPED_TRACE(count);
    const Character character = readRecordFile<Character>(characterBytes({1, ""}, count, {}), "c.cha");
    EXPECT_TRUE(character.flows.empty());
    EXPECT_EQ(writeRecordFile(character), characterBytes({1, ""}, 0, {}));
  }
}

TEST(Character, ACharacterFileIsReadAsItsOneCharacterWhateverFollows) {
  const ByteBuffer stored = sampleCharacterBytes(2);
  // The extra bytes must neither raise an error nor change the character that is read.
  const ByteBuffer longer = ByteBuilder().bytes(stored).fill(100, 0xFF);
  EXPECT_EQ(readRecordFile<Character>(longer, "c.cha"), readRecordFile<Character>(stored, "c.cha"));
}

TEST(Character, ACopyAssignedSlotSharesNothingWithItsTemplate) {
  const ByteBuffer stored = sampleCharacterBytes(3);
  const Character templateCharacter = readRecordFile<Character>(stored, "チュートリアルフォレスト.cha");
  std::vector<Character> slots(3);
  // Every slot gets the same edits, at each level from the name down to a command's payload, so
  // the slots must end up equal while the template still writes its original bytes.
  for (Character& slot : slots) {
    slot = templateCharacter;
    slot.name = "ステージ";
    slot.variantNumber = static_cast<std::int16_t>(slot.variantNumber + 5);
    slot.flows[1].conditions[0].variable = 412;
    slot.flows[0].commands[0].payload()->setText("被ダメ回数");
    slot.flows[0].commands[1].payload()->setInt32At(40, 112);
    slot.flows[2].text.bytes.clear();
    // The source is one of the slot's own flows. The ids go from 0, 1, 2 to 2, 0, 1, 2, and the
    // removal of index 2 then leaves 2, 0, 2.
    insertFlowCopy(slot, 0, slot.flows[2]);
    removeFlows(slot, 2, 3);
  }
  EXPECT_EQ(writeRecordFile(templateCharacter), stored);
  EXPECT_EQ(slots[0], slots[2]);
  // Changing a payload in one slot must not reach another; a shared payload would keep the two
  // equal.
  slots[0].flows[0].commands[0].payload()->setText("other");
  EXPECT_NE(slots[0], slots[2]);

  Character& same = slots[1];
  // A self-assignment, which must leave the slot's contents as they were.
  slots[1] = same;
  EXPECT_EQ(slots[1], slots[2]);
}

TEST(Character, InsertingAFlowCopyMovesTheFlowsFromItsPositionBack) {
  Character character = readRecordFile<Character>(sampleCharacterBytes(3), "c.cha");
  const Flow given = readRecordFile<Flow>(flowBytes(sampleFlowParts(9)), "f.flw");
  insertFlowCopy(character, 3, given);  // at the end: appends
  EXPECT_EQ(flowIds(character), (std::vector<std::int32_t>{0, 1, 2, 9}));
  insertFlowCopy(character, 0, given);
  insertFlowCopy(character, 2, given);
  EXPECT_EQ(flowIds(character), (std::vector<std::int32_t>{9, 0, 9, 1, 2, 9}));
  // Emptying the inserted copy must leave the flow it was copied from with its 3 commands.
  character.flows[2].commands.clear();
  EXPECT_EQ(given.commands.size(), 3U);
  // A copy of one of the character's own flows, from behind the position.
  insertFlowCopy(character, 1, character.flows[4]);
  // The source is a reference into the list that is being shifted. Index 4 held id 2 before the
  // insertion and holds id 1 after it, so a copy taken too late would be of the wrong flow.
  EXPECT_EQ(flowIds(character), (std::vector<std::int32_t>{9, 2, 0, 9, 1, 2, 9}));
  EXPECT_EQ(character.flows[1], character.flows[5]);
  // With 7 flows, 7 is the last valid position and appends; 8 must throw and leave the list as it
  // was.
  EXPECT_THROW(insertFlowCopy(character, 8, given), std::out_of_range);
  EXPECT_EQ(character.flows.size(), 7U);
}

TEST(Character, RemovingARangeOfFlowsMovesTheFlowsBehindItUp) {
  Character character;
  for (std::int32_t id = 0; id < 30; ++id) {
    insertFlowCopy(character, character.flows.size(), readRecordFile<Flow>(flowBytes(sampleFlowParts(id)), "f.flw"));
  }
  // The range is half-open: flows 7 to 21 go, 15 of the 30, and 22 to 29 move up behind flow 6.
  removeFlows(character, 7, 22);
  std::vector<std::int32_t> expected = idRange(0, 7);
  const std::vector<std::int32_t> tail = idRange(22, 30);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(flowIds(character), expected);
  EXPECT_EQ(character.flows.size(), 15U);

  // An empty range is valid and removes nothing, whereas a reversed range or one that ends behind
  // the last flow throws without removing any.
  removeFlows(character, 5, 5);
  EXPECT_EQ(flowIds(character), expected);
  EXPECT_THROW(removeFlows(character, 8, 7), std::out_of_range);
  EXPECT_THROW(removeFlows(character, 0, 16), std::out_of_range);
  EXPECT_EQ(character.flows.size(), 15U);
  removeFlows(character, 0, 15);
  EXPECT_TRUE(character.flows.empty());
}

TEST(Character, AFileEndingEarlyIsAnInputErrorNamingTheFlowAndCommand) {
  ByteBuffer stored = sampleCharacterBytes(2);
  // The last command takes 48 bytes, so the cut removes its 4-byte value and 6 of the bytes before
  // it. The message counts flows and commands from 0.
  stored.resize(stored.size() - 10);  // inside the last command of flow 1
  fixtures::expectInputError([&] { (void)readRecordFile<Character>(stored, "デフォルト.cha"); }, "デフォルト.cha",
                             fixtures::ErrorPlace::atByteUpTo(stored.size()), "フロー 1、コマンド 2");
  // The name claims 0x7FFFFFFF bytes where only the fixed fields behind it follow.
  const ByteBuffer hostile = characterBytes({0x7FFFFFFF, ""}, 0, {});
  EXPECT_THROW(readRecordFile<Character>(hostile, "c.cha"), InputError);
  // The count promises 1000 flows but one is stored, so the data ends where the second should
  // start.
  const ByteBuffer manyFlows = characterBytes({1, ""}, 1000, {flowBytes(sampleFlowParts(0))});
  EXPECT_THROW(readRecordFile<Character>(manyFlows, "c.cha"), InputError);
}

}  // namespace
}  // namespace stagegen
