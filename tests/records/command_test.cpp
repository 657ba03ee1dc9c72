/*
 * Checks that Command records pass between bytes and objects without loss, and that a command's
 * number decides which payload it holds. The tests build stored bytes by hand, read them through
 * readCapturingOutput and compare what writeCapturingOutput gives back with the bytes expected.
 * Both helpers also hand over the notices raised on the way, which tells a silent success from a
 * reported unsupported number. Sizes and shared layouts come from expectedPayloadLayouts(), while
 * layouts 17 and 19 are assembled in parts because they hold a text of varying length.
 */
#include "records/command.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "expected_payload_layouts.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/recorded_notices.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectedPayloadLayouts;
using fixtures::expectInputError;
using fixtures::RecordedNotices;

const std::string unsupportedMessage = "非対応のコマンド番号が指定されました。\n";

// `count` bytes that differ from their neighbours, so that a byte read into
// the wrong place shows.
ByteBuilder& pattern(ByteBuilder& builder, std::size_t count, unsigned seed) {
  for (std::size_t index = 0; index < count; ++index) {
    // The step of 7 keeps neighbours apart even where the value wraps around a byte. The seed
    // shifts the whole run: seed 1 starts 14, 21, 28 and seed 2 starts 27, 34, 41, so runs that
    // changed places show too.
    builder.u8(static_cast<unsigned>(index * 7 + seed * 13 + 1));
  }
  return builder;
}

// The six bytes in front of a payload: four for headValue, one for headByte, one for the number.
// 0xC3 has its top bit set, so a headByte read as signed would come out negative and fail the
// comparison.
ByteBuilder header(int number) { return std::move(ByteBuilder().i32(-123456).u8(0xC3).i8(number)); }

struct ReadResult {
  Command command;
  std::size_t consumed;
  std::string output;
};

// Reads one record and stops there. Bytes left over are no failure, so the offset is returned for
// the tests to check where reading ended.
ReadResult readCapturingOutput(const ByteBuffer& stored) {
  ByteReader reader(stored, "command.flw");
  RecordedNotices notices;
  Command command;
  readRecord(reader, command, notices.sink());
  return {std::move(command), reader.offset(), notices.text};
}

struct WriteResult {
  ByteBuffer bytes;
  std::string output;
};

WriteResult writeCapturingOutput(const Command& command) {
  RecordedNotices notices;
  ByteBuffer bytes = writeRecordFile(command, notices.sink());
  return {std::move(bytes), notices.text};
}

TEST(Command, EverySupportedNumberComesBackByteForByte) {
  for (const auto& expected : expectedPayloadLayouts()) {
    for (const int number : expected.numbers) {
      SCOPED_TRACE(number);
      ByteBuilder stored = header(number);
      // storedSize counts a text as its four-byte count alone, so these two layouts are built in
      // parts around a real text. Without the text's bytes they come to 14 + 4 + 64 = 82 for 17
      // and 14 + 4 + 104 = 122 for 19.
      if (number == 17) {
        pattern(stored, 14, 1).block(6, std::string("te\0xt\0", 6));
        pattern(stored, 64, 2);
      } else if (number == 19) {
        pattern(stored, 14, 1).text("message");
        pattern(stored, 104, 2);
      } else {
        pattern(stored, expected.storedSize, static_cast<unsigned>(number));
      }
      const ReadResult read = readCapturingOutput(stored);
      EXPECT_EQ(read.consumed, stored.size());
      EXPECT_EQ(read.output, "");
      EXPECT_EQ(read.command.headValue, -123456);
      EXPECT_EQ(read.command.headByte, 0xC3);
      EXPECT_EQ(read.command.number(), number);
      ASSERT_NE(read.command.payload(), nullptr);
      // Numbers sharing a layout report the first of their group: 30 and 31 both give 26.
      EXPECT_EQ(read.command.payload()->layoutNumber(), expected.numbers.front());

      const WriteResult written = writeCapturingOutput(read.command);
      EXPECT_EQ(written.bytes, stored.buffer());
      EXPECT_EQ(written.output, "");
    }
  }
}

// A count of 1 or less has no bytes behind it, yet the count itself must come back, so 0, 1 and -3
// stay distinct. From 2 on the bytes are kept whole, with zeros among them or without one at the
// end.
TEST(Command, Layout17KeepsItsTextBlockExactlyAsStored) {
  const CountedBlock blocks[] = {
      {0, ""},
      {1, ""},
      {-3, ""},
      {2, "ab"},
      {5, std::string("abcd\0", 5)},
      {5, "abcde"},
      {5, std::string("a\0\0de", 5)},
  };
  for (const CountedBlock& block : blocks) {
    SCOPED_TRACE(block.count);
    ByteBuilder stored = header(17);
    pattern(stored, 14, 3).block(block.count, block.bytes);
    // Image bytes 24 to 87 follow the text's bytes: a marker at image offset 56.
    stored.fill(32, 0x5A).i32(0x11223344).fill(28, 0x5B);
    const ReadResult read = readCapturingOutput(stored);
    EXPECT_EQ(read.consumed, stored.size());
    ASSERT_NE(read.command.payload(), nullptr);
    EXPECT_EQ(read.command.payload()->layout17Text(), block);
    // The stored position of the marker moves with the length of the text, but its image offset
    // stays 24 + 32 = 56.
    EXPECT_EQ(read.command.payload()->int32At(56), 0x11223344);
    EXPECT_EQ(writeCapturingOutput(read.command).bytes, stored.buffer());
  }
}

struct TextCase {
  const char* name;
  std::int32_t storedCount;
  std::string storedBytes;
  std::string text;
};

// Unlike layout 17, this layout does not give its text back as stored. The well formed, early zero
// and no zero cases all read as "abc" and must be written as the same bytes; the four cases with
// an empty text must agree in the same way.
TEST(Command, Layout19TextIsCutAtItsFirstZeroAndWrittenWithItsLengthPlusOne) {
  const TextCase cases[] = {
      {"count 0", 0, "", ""},
      {"count 1", 1, "", ""},
      {"negative count", -7, "", ""},
      {"well formed", 4, std::string("abc\0", 4), "abc"},
      {"early zero", 8, std::string("abc\0def\0", 8), "abc"},
      {"no zero", 3, "abc", "abc"},
      {"zeros only", 2, std::string("\0\0", 2), ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a text between the same fixed bytes, so that the input and the expected output can
    // differ in the text alone. The result is returned by value, moved out of the local builder
    // before that is destroyed.
    const auto around = [](ByteBuilder&& text) {
      ByteBuilder stored = header(19);
      pattern(stored, 14, 4).bytes(text.buffer());
      // Image bytes 40 to 143 follow the text's bytes: a marker at image offset 60.
      return std::move(stored.fill(20, 0x5A).i32(0x55667788).fill(80, 0x5B));
    };
    const ByteBuilder stored = around(std::move(ByteBuilder().block(c.storedCount, c.storedBytes)));
    const ReadResult read = readCapturingOutput(stored);
    EXPECT_EQ(read.consumed, stored.size());
    ASSERT_NE(read.command.payload(), nullptr);
    EXPECT_EQ(read.command.payload()->text(), c.text);
    EXPECT_EQ(read.command.payload()->int32At(60), 0x55667788);
    EXPECT_EQ(writeCapturingOutput(read.command).bytes, around(std::move(ByteBuilder().text(c.text))).buffer());
  }
}

TEST(Command, NumbersWithoutALayoutTakeSixBytesAndReportOnReadingAndOnWriting) {
  for (const int storedNumber : {3, 0, 0xFF, 4, 7, 8, 13, 15, 18, 28, 32, 34, 36, 37, 40, 127, 0x80}) {
    SCOPED_TRACE(storedNumber);
    // A supported command right behind shows that reading goes on at the next byte.
    ByteBuilder stored = header(storedNumber);
    // The second head carries number 27, whose layout stores 42 bytes, so a whole record follows.
    pattern(stored.i32(5).u8(6).i8(27), 42, 5);
    const ReadResult read = readCapturingOutput(stored);
    const Command& unsupported = read.command;
    EXPECT_EQ(read.output, unsupportedMessage);
    EXPECT_EQ(read.consumed, 6U);
    // The number is one signed byte: 0xFF comes back as 0xFF - 0x100 = -1 and 0x80 as -128, while
    // 127 stays as it is.
    EXPECT_EQ(unsupported.number(),
              static_cast<std::int8_t>(storedNumber >= 0x80 ? storedNumber - 0x100 : storedNumber));
    EXPECT_EQ(unsupported.payload(), nullptr);
    const ReadResult next = readCapturingOutput(ByteBuffer(stored.buffer().begin() + 6, stored.buffer().end()));
    EXPECT_EQ(next.command.number(), 27);
    EXPECT_EQ(next.output, "");

    // Writing gives the six head bytes with the number unchanged and raises the notice again.
    const WriteResult written = writeCapturingOutput(unsupported);
    EXPECT_EQ(written.bytes, header(storedNumber).buffer());
    EXPECT_EQ(written.output, unsupportedMessage);
  }
}

TEST(Command, ACopyOwnsItsPayload) {
  ByteBuilder stored = header(19);
  pattern(stored, 14, 1).text("original");
  pattern(stored, 104, 2);
  const Command source = readCapturingOutput(stored).command;

  Command copy = source;
  copy.payload()->setText("replaced");
  copy.payload()->setInt32At(60, 99);
  copy.payload()->setInt16At(0, -1);
  EXPECT_EQ(source.payload()->text(), "original");
  // Comparing all written bytes would show a change that reached source through the copy, in the
  // text or in the image.
  EXPECT_EQ(writeCapturingOutput(source).bytes, stored.buffer());

  // assigned starts out with the changed payload, so the assignment has something to replace.
  // Assigning an empty Command afterwards must drop the payload without touching source.
  Command assigned = copy;
  assigned = source;
  EXPECT_EQ(assigned, source);
  assigned.payload()->setText("again");
  EXPECT_EQ(source.payload()->text(), "original");
  assigned = Command{};
  EXPECT_EQ(assigned.payload(), nullptr);
  EXPECT_NE(source.payload(), nullptr);
}

TEST(Command, ThePayloadIsAlwaysTheOneTheNumberSelects) {
  for (const auto& expected : expectedPayloadLayouts()) {
    for (const int number : expected.numbers) {
      SCOPED_TRACE(number);
      const Command made(static_cast<Command::Number>(number));
      ASSERT_NE(made.payload(), nullptr);
      EXPECT_EQ(made.payload()->layoutNumber(), expected.numbers.front());
      // A fresh text stores its count alone, so the size is exact for the text layouts as well: 6
      // + 122 = 128 for number 19.
      EXPECT_EQ(writeRecordFile(made).size(), 6U + expected.storedSize);
    }
  }
  EXPECT_EQ(Command().payload(), nullptr);
  EXPECT_EQ(Command(3).payload(), nullptr);
  // A new number brings a fresh payload of its own layout, or none.
  Command command(27);
  command.payload()->setInt32At(0, 7);
  command.selectNumber(26);
  ASSERT_NE(command.payload(), nullptr);
  EXPECT_EQ(command.payload()->layoutNumber(), 26);
  EXPECT_EQ(command.payload()->int32At(0), 0);
  command.selectNumber(3);
  EXPECT_EQ(command.payload(), nullptr);
  // The same number again brings a fresh payload as well: gaps, text and all.
  Command gaps(14);
  // This sets image bytes 4 and 5, and byte 5 is a gap that is not stored. The commands themselves
  // are compared because written bytes would not show a value left in the gap.
  gaps.payload()->setInt16At(4, -1);
  gaps.selectNumber(14);
  EXPECT_EQ(gaps, Command(14));
  Command text(19);
  text.payload()->setText("held");
  text.payload()->setInt32At(0, 5);
  text.selectNumber(19);
  EXPECT_EQ(text, Command(19));
  Command block(17);
  block.payload()->setLayout17Text({3, "abc"});
  block.selectNumber(17);
  EXPECT_EQ(block, Command(17));
  // Numbers sharing a layout share its payloads.
  EXPECT_EQ(writeRecordFile(Command(30)).size(), 6U + 50U);
}

TEST(Command, AFileEndingInsideAPayloadIsAnInputErrorAtItsEnd) {
  // Layout 22 stores 138 bytes and only 100 follow the head, so the data ends at byte 106, 38
  // bytes short.
  ByteBuilder stored = header(22);
  pattern(stored, 100, 1);
  expectInputError([&] { (void)readRecordFile<Command>(stored.buffer(), "cut.flw"); }, "cut.flw",
                   ErrorPlace::atByteUpTo(stored.size()));
}

}  // namespace
}  // namespace stagegen
