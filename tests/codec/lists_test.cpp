#include "codec/lists.hpp"

#include <gtest/gtest.h>

#include "codec/input_error.hpp"
#include "support/byte_builder.hpp"

namespace stagegen {
namespace {

using testing::ByteBuilder;

const auto visitValue = [](auto& io, auto& value, std::size_t) { io.field(value); };

TEST(Lists, ResizedListWritesItsSizeSoANegativeCountComesBackAsZero) {
  const ByteBuffer stored = ByteBuilder().i32(-4);
  ByteReader reader(stored, "f");
  std::vector<std::int32_t> list{1, 2};
  resizedList(reader, list, 4, "値", visitValue);
  EXPECT_TRUE(list.empty());
  ByteWriter writer;
  resizedList(writer, list, 4, "値", visitValue);
  EXPECT_EQ(writer.bytes(), ByteBuilder().i32(0).buffer());
}

TEST(Lists, HeldListKeepsItsCountAsRead) {
  for (const int count : {-4, 0, 2}) {
    ByteBuilder stored;
    stored.i32(count);
    for (int i = 0; i < count; ++i) {
      stored.i32(i * 10);
    }
    ByteReader reader(stored.buffer(), "f");
    HeldList<std::int32_t> list;
    heldList(reader, list, 4, "値", visitValue);
    EXPECT_EQ(list.count, count);
    EXPECT_EQ(list.elements.size(), static_cast<std::size_t>(std::max(count, 0)));
    ByteWriter writer;
    heldList(writer, list, 4, "値", visitValue);
    EXPECT_EQ(writer.bytes(), stored.buffer());
  }
}

TEST(Lists, ElementsThatTheFileCannotHoldAreRefusedWithTheElementNamed) {
  const ByteBuffer stored = ByteBuilder().i32(2).i32(5).i16(1);
  ByteReader reader(stored, "f");
  std::vector<std::int32_t> list;
  try {
    resizedList(reader, list, 2, "値", visitValue);
    FAIL();
  } catch (const InputError& error) {
    EXPECT_NE(std::string(error.what()).find("値 1"), std::string::npos) << error.what();
  }
  const ByteBuffer hostileBytes = ByteBuilder().i32(0x7FFFFFFF).i32(0);
  ByteReader hostile(hostileBytes, "f");
  EXPECT_THROW(resizedList(hostile, list, 4, "値", visitValue), InputError);
}

}  // namespace
}  // namespace stagegen
