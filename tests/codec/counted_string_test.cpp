/*
 * Checks the two ways of reading a string stored behind a 32-bit count. readCountedText ends the
 * text at its first zero and writeCountedText works out a new count, so stored bytes may change;
 * readCountedBlock keeps count and bytes, so they come back as they were.
 */
#include "codec/counted_string.hpp"

#include <gtest/gtest.h>

#include "codec/input_error.hpp"
#include "support/byte_builder.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;

struct CountedCase {
  const char* name;
  ByteBuffer stored;
  std::string text;        // as a text
  ByteBuffer textWritten;  // the text written back
};

// The written count includes the closing zero, so "abc" gets 4. An empty text is the exception:
// count 1 with no byte behind it, not even the zero.
TEST(CountedString, TextKeepsBytesBeforeTheFirstZeroAndRecomputesTheCount) {
  const CountedCase cases[] = {
      {"count 0", ByteBuilder().i32(0), "", ByteBuilder().i32(1)},
      {"count 1", ByteBuilder().i32(1), "", ByteBuilder().i32(1)},
      {"negative count", ByteBuilder().i32(-9), "", ByteBuilder().i32(1)},
      {"well formed", ByteBuilder().i32(4).bytes("abc").u8(0), "abc", ByteBuilder().i32(4).bytes("abc").u8(0)},
      {"no zero", ByteBuilder().i32(3).bytes("abc"), "abc", ByteBuilder().i32(4).bytes("abc").u8(0)},
      {"early zero", ByteBuilder().i32(8).bytes("abc").u8(0).bytes("def").u8(0), "abc",
       ByteBuilder().i32(4).bytes("abc").u8(0)},
      {"count 2 holds one zero", ByteBuilder().i32(2).u8(0).u8(0), "", ByteBuilder().i32(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteReader reader(c.stored, "f");
    EXPECT_EQ(readCountedText(reader), c.text);
    // The reader passes over as many bytes as were counted, even where the text ends sooner: the
    // early zero case consumes 8 and keeps 3.
    EXPECT_TRUE(reader.atEnd());
    ByteWriter writer;
    writeCountedText(writer, c.text);
    EXPECT_EQ(writer.take(), c.textWritten);
  }
}

// Counts of 0, 1 and -3 differ although none has bytes behind it, so the block has to hold the
// count beside the bytes.
TEST(CountedString, BlockKeepsCountAndBytesExactly) {
  const ByteBuffer cases[] = {
      ByteBuilder().i32(0),
      ByteBuilder().i32(1),
      ByteBuilder().i32(-3),
      ByteBuilder().i32(2).bytes("ab"),
      ByteBuilder().i32(5).bytes("a").u8(0).bytes("bc").u8(0),
  };
  for (const auto& stored : cases) {
    ByteReader reader(stored, "f");
    const CountedBlock block = readCountedBlock(reader);
    EXPECT_TRUE(reader.atEnd());
    ByteWriter writer;
    writeCountedBlock(writer, block);
    EXPECT_EQ(writer.take(), stored);
  }
}

TEST(CountedString, CountBeyondTheFileIsAnInputError) {
  const ByteBuffer stored = ByteBuilder().i32(0x7FFFFFFF).bytes("abc");
  // A reader for each call, so that both start at the count.
  ByteReader textReader(stored, "f");
  EXPECT_THROW((void)readCountedText(textReader), InputError);
  ByteReader blockReader(stored, "f");
  EXPECT_THROW((void)readCountedBlock(blockReader), InputError);
}

}  // namespace
}  // namespace stagegen
