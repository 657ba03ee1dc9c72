/*
 * Pins down how ByteReader decodes values, fails at the end of its data and limits element counts.
 * Inputs are written out byte by byte or field by field, so each expected offset can be worked out
 * from the test itself.
 */
#include "codec/byte_reader.hpp"

#include <gtest/gtest.h>

#include "base/tool_error.hpp"
#include "codec/byte_writer.hpp"
#include "codec/input_error.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;

TEST(ByteReader, ReadsLittleEndianSignedValuesWrittenByTheWriter) {
  ByteWriter writer;
  writer.writeInt32(-2);
  writer.writeInt32(INT32_MIN);
  writer.writeInt32(0x12345678);
  writer.writeInt16(-32768);
  writer.writeInt16(0x1234);
  writer.writeInt8(-1);
  writer.writeUint8(0xFF);
  // Spelled out by hand, since a byte order wrong in both writer and reader would still pass a
  // round trip.
  const ByteBuffer expected = ByteBuilder()
                                  .bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12})
                                  .bytes({0x00, 0x80, 0x34, 0x12, 0xFF, 0xFF});
  const ByteBuffer written = writer.take();
  ASSERT_EQ(written, expected);

  ByteReader reader(written, "f.bin");
  EXPECT_EQ(reader.readInt32(), -2);
  EXPECT_EQ(reader.readInt32(), INT32_MIN);
  EXPECT_EQ(reader.readInt32(), 0x12345678);
  EXPECT_EQ(reader.readInt16(), -32768);
  EXPECT_EQ(reader.readInt16(), 0x1234);
  // The same stored byte, 0xFF, reads as -1 signed and as 255 unsigned.
  EXPECT_EQ(reader.readInt8(), -1);
  EXPECT_EQ(reader.readUint8(), 0xFF);
  EXPECT_TRUE(reader.atEnd());
}

TEST(ByteReader, ReadPastTheEndNamesFileOffsetAndRecordsAndMovesNothing) {
  // Six bytes: the first read takes four, which leaves two at offset 4.
  const ByteBuffer data = ByteBuilder().i32(7).u8(1).u8(2);
  ByteReader reader(data, "テンプレート.dat");
  EXPECT_EQ(reader.readInt32(), 7);
  expectInputError(
      [&] {
        // The scopes end as the exception leaves the lambda, so the context is empty afterwards
        // while the error still lists both, outermost first.
        const ByteReader::Scope character(reader, "キャラクター", 40);
        const ByteReader::Scope flow(reader, "フロー", 3);
        (void)reader.readInt32();
      },
      "テンプレート.dat", ErrorPlace::atByte(4), "キャラクター 40、フロー 3");
  EXPECT_EQ(reader.offset(), 4U);
  EXPECT_EQ(reader.context(), "");
  // Each asks for one byte more than is left; the two-byte read below works only if neither moved
  // the reader.
  EXPECT_THROW((void)reader.readString(3), InputError);
  EXPECT_THROW((void)reader.readSpan(3), InputError);
  const ByteSpan last = reader.readSpan(2);
  // Equal addresses show that the span views the buffer and is no copy.
  EXPECT_EQ(last.data(), data.data() + 4);
  EXPECT_EQ(last.size(), 2U);
  EXPECT_TRUE(reader.atEnd());
}

TEST(ByteReader, ElementCountIsBoundedByTheBytesLeft) {
  const ByteBuffer data(100, 0);
  const ByteReader reader(data, "f");
  EXPECT_EQ(reader.elementCount(-5, 10), 0U);
  EXPECT_EQ(reader.elementCount(0, 10), 0U);
  // Ten elements of 10 bytes fill the 100 bytes exactly; an eleventh would need 110.
  EXPECT_EQ(reader.elementCount(10, 10), 10U);
  EXPECT_THROW((void)reader.elementCount(11, 10), InputError);
  EXPECT_THROW((void)reader.elementCount(INT32_MAX, 1), InputError);
}

}  // namespace
}  // namespace stagegen
