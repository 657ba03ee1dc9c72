/*
 * Checks how a command payload's fixed-size memory image maps to its shorter stored form, where
 * gap bytes are dropped and a text is stored as a count and its bytes. The layout tests compare
 * the source's table with a separately kept list of numbers and sizes, then check that steps, gaps
 * and text places add up to each image. The field tests mark bytes at an image offset, write the
 * payload, and expect them at a given stored offset and again after reading back. The last tests
 * cover the payload's own accessors: byte order, bounds, and the text sharing a buffer with the
 * image.
 */
#include "records/payload_layouts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "codec/byte_writer.hpp"
#include "codec/record_file.hpp"
#include "expected_payload_layouts.hpp"
#include "records/command_payload.hpp"
#include "support/byte_builder.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ExpectedLayout;
using fixtures::expectedPayloadLayouts;

ByteBuffer storedForm(const CommandPayload& payload) {
  ByteWriter writer;
  writeRecord(writer, payload);
  return writer.take();
}

// Several numbers can share one layout, which reports the first of them: 39 finds the layout whose
// number is 25. Image and stored sizes differ by the gaps and by the text's place, so 25 has 48
// image bytes but stores 46.
TEST(PayloadLayouts, TwentySevenNumbersShareTwentyTwoLayoutsWithTheirImageAndStoredSizes) {
  std::size_t numberCount = 0;
  for (const ExpectedLayout& expected : expectedPayloadLayouts()) {
    for (const int number : expected.numbers) {
      SCOPED_TRACE(number);
      ++numberCount;
      const PayloadLayout* const layout = payloadLayoutFor(number);
      ASSERT_NE(layout, nullptr);
      EXPECT_EQ(layout->number(), expected.numbers.front());
      EXPECT_EQ(payloadImageSize(number), expected.imageSize);
      const CommandPayload fresh(number);
      EXPECT_EQ(fresh.image().size(), expected.imageSize);
      EXPECT_TRUE(std::all_of(fresh.image().begin(), fresh.image().end(), [](Byte b) { return b == 0; }));
      EXPECT_EQ(storedForm(fresh).size(), expected.storedSize);
      EXPECT_EQ(layout->minimumStoredSize(), expected.storedSize);
    }
  }
  EXPECT_EQ(numberCount, 27U);
  // Equal sizes catch a layout added to the source alone, which the loop above would never look
  // up.
  EXPECT_EQ(payloadLayouts().size(), expectedPayloadLayouts().size());
}

// The stored steps run through the image in increasing order, each image
// step a run of bytes between the gaps (never an empty one), the text at its
// place: the image bytes they hold and those of the gaps and the text make
// up the whole image.
TEST(PayloadLayouts, StoredStepsAreTheImagesRunsInOrder) {
  for (const PayloadLayout& layout : payloadLayouts()) {
    SCOPED_TRACE(layout.number());
    std::size_t position = 0;
    std::size_t covered = 0;
    for (const PayloadStep& step : layout.storedSteps()) {
      // A step may start after the previous end, since a gap can lie between them, but starting
      // before it would store some image bytes twice.
      EXPECT_LE(position, step.image.offset);
      position = step.image.end();
      if (step.kind == PayloadStep::Kind::imageBytes) {
        EXPECT_GT(step.image.size, 0u);
      }
      // For a text step this adds the room the text takes in the image, not the length of its
      // stored bytes.
      covered += step.image.size;
    }
    for (const ImageRange& gap : layout.gapRanges()) {
      covered += gap.size;
    }
    EXPECT_EQ(covered, layout.imageSize);
  }
}

TEST(PayloadLayouts, EveryOtherNumberHasNoLayout) {
  std::set<int> supported;
  for (const ExpectedLayout& expected : expectedPayloadLayouts()) {
    supported.insert(expected.numbers.begin(), expected.numbers.end());
  }
  // The range goes below zero and well past the highest listed number, so negative and too large
  // numbers are also seen to be refused by all three ways of asking.
  for (int number = -200; number <= 200; ++number) {
    if (supported.count(number) == 0) {
      SCOPED_TRACE(number);
      EXPECT_EQ(payloadLayoutFor(number), nullptr);
      EXPECT_EQ(payloadImageSize(number), std::nullopt);
      EXPECT_THROW(CommandPayload{number}, std::invalid_argument);
    }
  }
}

// One run of image bytes and where it lands when stored. In layout 14 the byte at 5 is a gap, so
// image offset 6 is stored at 5. In layout 17 the text's place, 14 to 23, shrinks to a 4-byte
// count, so image offset 24 is stored at 18.
struct PlacedField {
  int number;
  std::size_t imageOffset;
  std::size_t width;
  std::size_t storedOffset;  // text layouts: with the text's count alone stored
};

// Fields taken from the layouts' field lists, at places where gaps or a text
// move the stored offset away from the image offset (or ought not to).
const PlacedField placedFields[] = {
    {2, 58, 1, 58},    {2, 59, 42, 59},    {5, 5, 96, 5},     {14, 0, 2, 0},    {14, 6, 2, 5},     {14, 8, 1, 7},
    {14, 31, 1, 30},   {14, 34, 2, 32},    {14, 43, 1, 41},   {14, 44, 9, 42},  {14, 56, 4, 51},   {14, 60, 4, 55},
    {14, 71, 1, 66},   {14, 72, 21, 67},   {14, 94, 2, 88},   {14, 97, 28, 91}, {14, 126, 2, 120}, {14, 133, 16, 127},
    {14, 150, 3, 144}, {17, 0, 14, 0},     {17, 24, 20, 18},  {17, 44, 1, 38},  {17, 56, 4, 50},   {17, 64, 24, 58},
    {19, 40, 20, 18},  {19, 60, 4, 38},    {19, 140, 4, 118}, {20, 34, 1, 34},  {20, 36, 2, 35},   {20, 60, 2, 59},
    {20, 64, 38, 63},  {20, 104, 4, 101},  {22, 43, 1, 43},   {22, 48, 2, 47},  {22, 63, 1, 62},   {22, 68, 4, 66},
    {22, 100, 4, 98},  {22, 104, 36, 102}, {23, 40, 4, 38},   {23, 52, 12, 50}, {24, 52, 4, 50},   {39, 44, 4, 42},
    {31, 48, 4, 46},   {27, 40, 4, 38},    {29, 38, 40, 38},  {33, 68, 4, 66},  {35, 7, 1, 7},     {35, 8, 30, 8},
    {35, 40, 4, 38},   {38, 56, 4, 54},
};

TEST(PayloadLayouts, AFieldSetAtItsImageOffsetIsStoredAtItsStoredOffsetAndReadBackThere) {
  for (const PlacedField& field : placedFields) {
    SCOPED_TRACE(::testing::Message() << "layout " << field.number << " image offset " << field.imageOffset);
    CommandPayload payload(field.number);
    for (std::size_t index = 0; index < field.width; ++index) {
      // The widest field has 96 bytes, so the marks run from 0xA0 to 0xFF without wrapping: each
      // is distinct within its field and none is zero, so a shifted or lost byte shows.
      payload.mutableImage()[field.imageOffset + index] = static_cast<Byte>(0xA0 + index);
    }
    const ByteBuffer stored = storedForm(payload);
    ByteBuffer expected(stored.size(), 0);
    for (std::size_t index = 0; index < field.width; ++index) {
      expected[field.storedOffset + index] = static_cast<Byte>(0xA0 + index);
    }
    // The text's count sits among the stored bytes: 0 for a fresh layout 17
    // block, 1 for the empty text of layout 19.
    if (field.number == 19) {
      expected[14] = 1;
    }
    EXPECT_EQ(stored, expected);

    ByteReader reader(stored, "payload");
    CommandPayload readBack(field.number);
    readRecord(reader, readBack);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(readBack, payload);
  }
}

TEST(PayloadLayouts, GapBytesAreNeitherStoredNorReadBack) {
  CommandPayload payload(14);
  for (const std::size_t gap : {5U, 33U, 53U, 54U, 55U, 93U, 153U, 155U}) {
    payload.mutableImage()[gap] = 0xEE;
  }
  const ByteBuffer stored = storedForm(payload);
  // The 156-byte image stores 147 bytes, and all are zero because the 0xEE marks sit only in gaps.
  // Reading back therefore gives a fresh payload, not the marked one.
  EXPECT_EQ(stored, ByteBuffer(147, 0));
  ByteReader reader(stored, "payload");
  CommandPayload readBack(14);
  readRecord(reader, readBack);
  EXPECT_EQ(readBack, CommandPayload(14));
}

TEST(CommandPayload, SetsAndReadsLittleEndianSignedValuesAtImageOffsets) {
  CommandPayload payload(27);
  payload.setInt32At(40, -2);
  payload.setInt16At(0, 0x1234);
  payload.setInt16At(2, -32768);
  EXPECT_EQ(payload.int32At(40), -2);
  EXPECT_EQ(payload.int16At(0), 0x1234);
  EXPECT_EQ(payload.int16At(2), -32768);
  // The fill is 34 bytes, not 36, because two gap bytes lie before image offset 40: the last value
  // is stored at 38, for 42 bytes in all.
  const ByteBuffer expected = ByteBuilder().i16(0x1234).i16(-32768).fill(34).i32(-2);
  EXPECT_EQ(storedForm(payload), expected);
  EXPECT_EQ(payload.image()[0], 0x34);
  EXPECT_EQ(payload.image()[1], 0x12);
}

TEST(CommandPayload, RefusesValuesThatWouldLeaveTheImage) {
  CommandPayload payload(27);  // a 44-byte image
  EXPECT_TRUE(payload.fitsAt(40, 4));
  // An empty range may start exactly at the image's end, but not beyond it.
  EXPECT_TRUE(payload.fitsAt(44, 0));
  EXPECT_FALSE(payload.fitsAt(41, 4));
  EXPECT_FALSE(payload.fitsAt(45, 0));
  EXPECT_FALSE(payload.fitsAt(0, static_cast<std::size_t>(-1)));
  EXPECT_THROW(payload.setInt32At(41, 1), std::out_of_range);
  EXPECT_THROW(payload.setInt16At(43, 1), std::out_of_range);
  // Adding 4 to this offset wraps round to 2, so a bounds check that compares only the sum with 44
  // would let it through.
  EXPECT_THROW(static_cast<void>(payload.int32At(static_cast<std::size_t>(-2))), std::out_of_range);
  // A refused write must leave no part of its value behind.
  EXPECT_EQ(payload, CommandPayload(27));
}

TEST(CommandPayload, TextsAndImageAreKeptApart) {
  // The text's bytes sit in the same buffer as the image: replacing one must
  // leave the other as it was, whatever the lengths.
  CommandPayload message(19);
  message.setInt32At(140, -5);
  message.setInt16At(0, 0x1234);
  // The long text comes first, so the later ones shrink the buffer as well as grow it.
  for (const std::string& text : {std::string(300, 'x'), std::string("ab"), std::string()}) {
    message.setText(text);
    EXPECT_EQ(message.text(), text);
    EXPECT_EQ(message.image().size(), 144U);
    EXPECT_EQ(message.int32At(140), -5);
    EXPECT_EQ(message.int16At(0), 0x1234);
  }
  message.setText("own text");
  // Here the new text comes from the payload itself, so replacing the buffer must not spoil the
  // source before it is copied.
  message.setText(message.text());
  EXPECT_EQ(message.text(), "own text");
  message.setInt32At(60, 77);
  EXPECT_EQ(message.text(), "own text");
  EXPECT_EQ(message.layout17Text(), CountedBlock{});

  CommandPayload block(17);
  block.setInt32At(84, 9);
  block.setLayout17Text(CountedBlock{-3, ""});
  // The length is passed explicitly because the block holds zero bytes; built from the literal
  // alone, the string would end after "a".
  block.setLayout17Text(CountedBlock{4, std::string("a\0b\0", 4)});
  EXPECT_EQ(block.layout17Text(), (CountedBlock{4, std::string("a\0b\0", 4)}));
  EXPECT_EQ(block.int32At(84), 9);
  EXPECT_EQ(block.text(), "");
}

// Reading the wrong kind of text gives an empty value, but setting it throws, and each of the two
// text kinds refuses the other's setter.
TEST(CommandPayload, OnlyLayoutsWithATextAcceptOne) {
  CommandPayload plain(27);
  EXPECT_THROW(plain.setText("abc"), std::logic_error);
  EXPECT_THROW(plain.setLayout17Text(CountedBlock{3, "abc"}), std::logic_error);
  CommandPayload message(19);
  EXPECT_THROW(message.setLayout17Text(CountedBlock{3, "abc"}), std::logic_error);
  message.setText("abc");
  EXPECT_EQ(message.text(), "abc");
  CommandPayload block(17);
  EXPECT_THROW(block.setText("abc"), std::logic_error);
}

}  // namespace
}  // namespace stagegen
