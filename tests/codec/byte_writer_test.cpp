/*
 * Checks that ByteWriter yields the same bytes whether it collects them in memory for take() or
 * hands them to a sink in chunks. With a sink, bytes are held until a chunk is full, and flush()
 * passes on the rest, so a caller must flush at the end.
 */
#include "codec/byte_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace stagegen {
namespace {

// Writes one of every kind of field, 21 bytes in all.
void writeSample(ByteWriter& writer) {
  // In little-endian order the fields hold each value from 1 to 21 once, so a lost, doubled or
  // misplaced byte shows up in the comparison.
  writer.writeInt32(0x01020304);
  writer.writeUint8(5);
  writer.writeInt16(0x0607);
  writer.writeBytes(ByteSpan(std::vector<Byte>{8, 9, 10, 11, 12, 13, 14}));
  writer.writeInt8(15);
  writer.writeBytes(std::string_view("\x10\x11\x12\x13\x14\x15", 6));
}

TEST(ByteWriter, ASinkReceivesEveryByteInOrderAChunkAtATime) {
  ByteWriter memory;
  writeSample(memory);
  const ByteBuffer expected = memory.take();
  ASSERT_EQ(expected.size(), 21U);

  // The sizes lie below, at and above the total of 21: size 1 leaves nothing held back, 1000
  // passes nothing on before flush().
  for (const std::size_t chunkSize :
       {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{20}, std::size_t{21}, std::size_t{1000}}) {
    SCOPED_TRACE(chunkSize);
    std::vector<ByteBuffer> chunks;
    // The sink copies the chunk, since a span does not own its bytes.
    ByteWriter writer([&chunks](ByteSpan chunk) { chunks.emplace_back(chunk.begin(), chunk.end()); }, chunkSize);
    writeSample(writer);
    EXPECT_EQ(writer.size(), expected.size());
    // What is still held, less than a chunk, is what the sink has not had.
    std::size_t passedOn = 0;
    for (const ByteBuffer& chunk : chunks) {
      EXPECT_GE(chunk.size(), chunkSize);
      passedOn += chunk.size();
    }
    EXPECT_LT(expected.size() - passedOn, chunkSize);

    writer.flush();
    // size() counts what was written, including bytes the sink already has.
    EXPECT_EQ(writer.size(), expected.size());
    ByteBuffer joined;
    for (const ByteBuffer& chunk : chunks) {
      EXPECT_FALSE(chunk.empty());
      joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(joined, expected);
    const std::size_t chunkCount = chunks.size();
    writer.flush();
    EXPECT_EQ(chunks.size(), chunkCount) << "an empty buffer is not passed on";
  }
}

TEST(ByteWriter, FlushWithoutASinkKeepsTheBytes) {
  ByteWriter writer;
  writeSample(writer);
  writer.flush();
  EXPECT_EQ(writer.size(), 21U);
  EXPECT_EQ(writer.take().size(), 21U);
}

}  // namespace
}  // namespace stagegen
