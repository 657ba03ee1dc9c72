/*
 * Checks how lists inside records are read and written through describe(). One describe() serves
 * both directions: readRecordFile fills the record through it and writeRecordFile writes the
 * record out. A vector stores its size as the count, while a HeldList keeps the count it was read
 * with.
 */
#include "codec/lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;

// One list of each rule, as a record lists them.
struct ResizedValues {
  std::vector<std::int32_t> values;
};
struct HeldValues {
  HeldList<std::int32_t> values;
};
// Elements that take more than their fewest bytes.
struct Named {
  // An empty name takes just its four count bytes, so a list count can pass the check against the
  // bytes left and an element can still run out.
  std::string name;
};
struct NamedList {
  std::vector<Named> names;
};
template <class Io, RecordOf<Named> R>
void describe(Io& io, R& record) {
  io.text("name", record.name);
}
template <class Io, RecordOf<NamedList> R>
void describe(Io& io, R& record) {
  // The second string is the name by which an error refers to an element, as in "値 1".
  io.list("names", "値", record.names);
}
template <class Io, RecordOf<ResizedValues> R>
void describe(Io& io, R& record) {
  io.list("values", "値", record.values);
}
template <class Io, RecordOf<HeldValues> R>
void describe(Io& io, R& record) {
  io.list("values", "値", record.values);
}

TEST(Lists, ResizedListWritesItsSizeSoANegativeCountComesBackAsZero) {
  const ByteBuffer stored = ByteBuilder().i32(-4);
  ByteReader reader(stored, "f");
  // Starts with two elements, so that reading must also clear what the list held before.
  ResizedValues list{{1, 2}};
  readRecord(reader, list);
  EXPECT_TRUE(list.values.empty());
  EXPECT_EQ(writeRecordFile(list), ByteBuilder().i32(0).buffer());
}

TEST(Lists, HeldListKeepsItsCountAsRead) {
  for (const int count : {-4, 0, 2}) {
    ByteBuilder stored;
    stored.i32(count);
    // Does not run for -4, so that file is the count alone.
    for (int i = 0; i < count; ++i) {
      stored.i32(i * 10);
    }
    const auto list = readRecordFile<HeldValues>(stored.buffer(), "f");
    EXPECT_EQ(list.values.count, count);
    EXPECT_EQ(list.values.elements.size(), static_cast<std::size_t>(std::max(count, 0)));
    EXPECT_EQ(writeRecordFile(list), stored.buffer());
  }
}

TEST(Lists, ElementsThatTheFileCannotHoldAreRefusedWithTheElementNamed) {
  // The first name is complete. The second claims 5 bytes with two left, so the error names index
  // 1, not the list's count.
  const ByteBuffer stored = ByteBuilder().i32(2).text("a").i32(5).bytes("bc");
  expectInputError([&] { (void)readRecordFile<NamedList>(stored, "f"); }, "f", ErrorPlace::atByteUpTo(stored.size()),
                   "値 1");
  const ByteBuffer hostile = ByteBuilder().i32(0x7FFFFFFF).i32(0);
  EXPECT_THROW((void)readRecordFile<ResizedValues>(hostile, "f"), InputError);
}

}  // namespace
}  // namespace stagegen
