/*
 * Checks how a flow file is read into a Flow and written back. Most tests build stored bytes from
 * FlowParts through flowBytes, read them with readRecordFile<Flow>, then compare fields or the
 * bytes that writeRecordFile returns, so that one buffer comparison covers the whole record. The
 * text block varies in length and stands in front of the conditions, so a wrong length there
 * shifts what is read next. Malformed input goes through expectRefused or expectInputError, which
 * check the file name and the place of the error too.
 */
#include "chara/flow.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "chara_fixtures.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/recorded_notices.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::flowBytes;
using fixtures::FlowParts;
using fixtures::sampleFlowParts;

// A name outside ASCII, so that the refusals also check that it reaches the error unaltered.
const std::string flowFile = "進行_次のページへ.flw";

// Expects `stored` to be refused as a flow file, inside its bytes and in the
// records of `path` when one is given.
void expectRefused(const ByteBuffer& stored, std::string_view path = {},
                   const fixtures::CallSite& caller = fixtures::CallSite::current()) {
  // The read runs inside a lambda so that its exception is raised within expectInputError. The
  // place is a range, since the byte at which a read gives up depends on the field it was in.
  expectInputError([&] { (void)readRecordFile<Flow>(stored, flowFile); }, flowFile,
                   ErrorPlace::atByteUpTo(stored.size()), path, caller);
}

TEST(Flow, ComesBackByteForByteWithItsTextBlockAsStored) {
  // A count of 1 or less has no bytes behind it; from 2 on, that many follow, with or without a
  // closing zero. The strings that hold zeros are given a length, as a plain literal would end at
  // its first zero.
  const CountedBlock blocks[] = {
      {0, ""}, {1, ""}, {-5, ""}, {3, "abc"}, {6, std::string("a\0b\0c\0", 6)}, {2, std::string("\0\0", 2)},
  };
  for (const CountedBlock& block : blocks) {
    SCOPED_TRACE(block.count);
    FlowParts parts = sampleFlowParts(7);
    parts.textCount = block.count;
    parts.textBytes = block.bytes;
    const ByteBuffer stored = flowBytes(parts);
    const Flow flow = readRecordFile<Flow>(stored, "f.flw");
    EXPECT_EQ(flow.text, block);
    // The lists come out right only if exactly the block's bytes were consumed: none for -5, six
    // for 6.
    EXPECT_EQ(flow.conditions.size(), 2U);
    EXPECT_EQ(flow.auxRecords.size(), 1U);
    EXPECT_EQ(flow.commands.size(), 3U);
    EXPECT_EQ(writeRecordFile(flow), stored);
  }
}

// The last index of a byte array, such as bytesA[9] or bytesB[18], shows its full length, because
// the field behind it would move if the array were shorter or longer.
TEST(Flow, FieldsSitAtTheirStoredOffsets) {
  const Flow flow = readRecordFile<Flow>(flowBytes(sampleFlowParts(7)), "f.flw");
  EXPECT_EQ(flow.wordA, 7);
  EXPECT_EQ(flow.bytesA[9], 10);
  EXPECT_EQ(flow.wordB, -11);
  // The second condition also depends on the size of the first: one byte too many or too few there
  // would spoil these values.
  const FlowCondition& condition = flow.conditions[1];
  EXPECT_EQ(condition.wordA, 0x0A0B0C0D);
  EXPECT_EQ(condition.byteA, 0xE1);
  EXPECT_EQ(condition.value, 2);
  EXPECT_EQ(condition.bytesA[11], 0xE2);
  EXPECT_EQ(condition.variable, 412);
  EXPECT_EQ(condition.bytesB[18], 0xE3);
  const FlowAuxRecord& record = flow.auxRecords[0];
  EXPECT_EQ(record.wordA, 7);
  EXPECT_EQ(record.shortA, -2);
  EXPECT_EQ(record.shortB, 3);
  EXPECT_EQ(record.byteC, 5);
  EXPECT_EQ(record.wordB, -6);
  EXPECT_EQ(record.wordC, 7);
  EXPECT_EQ(flow.commands[0].payload()->text(), "text");
  EXPECT_EQ(flow.commands[2].payload()->int32At(40), 4);
}

struct ListCountCase {
  const char* name;
  std::int32_t conditionCount;
  std::int32_t auxRecordCount;
  std::int32_t commandCount;
};

// Unlike the text block, which keeps a count of -5, the lists store no count of their own. A file
// with a negative count therefore changes when it is written back: -3 becomes 0.
TEST(Flow, ListCountsOfZeroOrLessReadEmptyAndAreWrittenAsZero) {
  // -0x7FFFFFFF - 1 is the smallest 32-bit value, spelled this way because the literal 0x80000000
  // would be unsigned.
  const ListCountCase cases[] = {
      {"all zero", 0, 0, 0},
      {"negative conditions", -1, 0, 0},
      {"negative aux records", 0, -3, 0},
      {"negative commands", 0, 0, -0x7FFFFFFF - 1},
      {"all negative", -2, -2, -2},
  };
  for (const ListCountCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlowParts parts;
    parts.conditionCount = c.conditionCount;
    parts.auxRecordCount = c.auxRecordCount;
    parts.commandCount = c.commandCount;
    const Flow flow = readRecordFile<Flow>(flowBytes(parts), "f.flw");
    EXPECT_TRUE(flow.conditions.empty());
    EXPECT_TRUE(flow.auxRecords.empty());
    EXPECT_TRUE(flow.commands.empty());
    EXPECT_EQ(writeRecordFile(flow), flowBytes(FlowParts{}));
  }
}

// Bytes behind the last command are neither an error nor kept: the longer file reads as an equal
// flow and is written back without them.
TEST(Flow, AFlowFileIsReadAsItsOneFlowWhateverFollows) {
  const ByteBuffer stored = flowBytes(sampleFlowParts(7));
  const ByteBuffer longer = ByteBuilder().bytes(stored).bytes("trailing bytes that are no flow");
  EXPECT_EQ(readRecordFile<Flow>(longer, "f.flw"), readRecordFile<Flow>(stored, "f.flw"));
  EXPECT_EQ(writeRecordFile(readRecordFile<Flow>(longer, "f.flw")), stored);
}

TEST(Flow, UnsupportedCommandsAreReportedAndTheFlowGoesOn) {
  FlowParts parts;
  parts.commandCount = 3;
  // The middle command is six bytes with nothing behind them. The value 3 at offset 40 of the last
  // command shows that reading went on at the right byte after it.
  parts.commands = {fixtures::valueCommandBytes(0, 1), ByteBuilder().i32(9).u8(9).i8(3),
                    fixtures::valueCommandBytes(2, 3)};
  const ByteBuffer stored = flowBytes(parts);
  fixtures::RecordedNotices readNotices;
  const Flow flow = readRecordFile<Flow>(stored, "f.flw", readNotices.sink());
  EXPECT_EQ(readNotices.text, "非対応のコマンド番号が指定されました。\n");
  ASSERT_EQ(flow.commands.size(), 3U);
  EXPECT_EQ(flow.commands[2].payload()->int32At(40), 3);
  fixtures::RecordedNotices writeNotices;
  EXPECT_EQ(writeRecordFile(flow, writeNotices.sink()), stored);
  EXPECT_EQ(writeNotices.text, "非対応のコマンド番号が指定されました。\n");
}

TEST(Flow, ACopySharesNothingWithItsSource) {
  const ByteBuffer stored = flowBytes(sampleFlowParts(7));
  const Flow source = readRecordFile<Flow>(stored, "f.flw");

  // Payloads are reached through a pointer, so a copy that took over the pointers would let these
  // edits show in the source. Comparing the source's written bytes catches a change in any stored
  // field.
  Flow copy = source;
  copy.text.bytes[0] = 'X';
  copy.conditions[0].variable = 999;
  copy.conditions[1].value = -1;
  copy.auxRecords[0].wordB = 5;
  copy.commands[0].payload()->setText("replaced");
  copy.commands[1].payload()->setInt32At(40, 212);
  copy.commands[2].payload()->setInt16At(0, -1);
  removeCommand(copy, 0);
  EXPECT_EQ(writeRecordFile(source), stored);

  Flow assigned;
  assigned = source;
  assigned.commands[0].payload()->setText("again");
  assigned.conditions.clear();
  EXPECT_EQ(writeRecordFile(source), stored);

  // Self-assignment goes through a reference. An assignment that dropped the old payloads before
  // copying them would lose the text "again" here.
  Flow& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.commands[0].payload()->text(), "again");
}

TEST(Flow, RemovingACommandMovesTheOnesBehindItUp) {
  FlowParts parts;
  parts.commandCount = 5;
  for (std::int32_t index = 0; index < 5; ++index) {
    parts.commands.push_back(fixtures::valueCommandBytes(index, index * 10));
  }
  Flow flow = readRecordFile<Flow>(flowBytes(parts), "f.flw");
  // Captures the flow by reference, so each call lists the commands as they stand after the latest
  // removal.
  const auto heads = [&flow] {
    std::vector<std::int32_t> values;
    for (const Command& command : flow.commands) {
      values.push_back(command.headValue);
    }
    return values;
  };
  // Takes out the last, the first and then a middle command: 0 1 2 3 4 becomes 0 1 2 3, then 1 2
  // 3, then 1 3.
  removeCommand(flow, 4);
  EXPECT_EQ(heads(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  removeCommand(flow, 0);
  EXPECT_EQ(heads(), (std::vector<std::int32_t>{1, 2, 3}));
  removeCommand(flow, 1);
  EXPECT_EQ(heads(), (std::vector<std::int32_t>{1, 3}));
  // The command with head 3 was built with the value 30, so the payload moved along with its head.
  EXPECT_EQ(flow.commands[1].payload()->int32At(40), 30);
  // Index 2 equals the size and is the first one out of range; the refusal leaves both commands in
  // place.
  EXPECT_THROW(removeCommand(flow, 2), std::out_of_range);
  EXPECT_EQ(flow.commands.size(), 2U);
}

TEST(Flow, AFileEndingEarlyOrACountTooLargeIsAnInputErrorNamingTheRecord) {
  FlowParts parts = sampleFlowParts(7);
  ByteBuffer cutInCommand = flowBytes(parts);
  // Three bytes less break off the last of three commands, which the error names by its index, 2.
  cutInCommand.resize(cutInCommand.size() - 3);
  expectRefused(cutInCommand, "コマンド 2");

  // Fixed-size conditions that the rest of the file cannot hold are refused at
  // their count, before any is read.
  ByteBuffer cutInCondition = flowBytes(parts);
  // Keeps 18 header bytes, the text count and its 6 bytes, the condition count, one condition of
  // 42 bytes and 20 bytes of the second. Two conditions need 84 bytes but 62 are left, so the
  // error stands at byte 32, right behind the count.
  cutInCondition.resize(18 + 4 + 6 + 4 + 42 + 20);
  expectInputError([&] { (void)readRecordFile<Flow>(cutInCondition, flowFile); }, flowFile,
                   ErrorPlace::atByte(18 + 4 + 6 + 4));

  // Counts that the few bytes behind them cannot hold.
  for (std::int32_t FlowParts::*count :
       {&FlowParts::textCount, &FlowParts::conditionCount, &FlowParts::auxRecordCount, &FlowParts::commandCount}) {
    FlowParts hostile;
    hostile.*count = 0x7FFFFFFF;
    expectRefused(flowBytes(hostile));
    // 100 is far from any integer overflow, so it can be refused only by comparing with the bytes
    // that are there.
    hostile.*count = 100;
    expectRefused(flowBytes(hostile));
  }
}

}  // namespace
}  // namespace stagegen
