/*
 * Checks the reading and writing of world maps and stage events against exact bytes. The expected
 * bytes come from the fixtures or are spelled out with a ByteBuilder, so reader and writer are
 * each held to the layout and not just to each other. Regular files must come back unchanged and
 * irregular counts in the regular form, while cut files and overstated counts must end in an
 * InputError.
 */
#include "worldmapfile/world_map.hpp"

#include <gtest/gtest.h>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/world_map_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::markedStageEventTemplate;
using fixtures::markedTemplateWorldMap;
using fixtures::stageEventFixtureBytes;
using fixtures::worldMapFixtureBytes;

const std::string mapFile = "WorldMap(生成用).dat";
const std::string eventFile = "ステージイベント.dat";

TEST(WorldMapFormat, EmptyRecordsHaveTheirSmallestSizes) {
  WorldMap worldMap;
  worldMap.header = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11};
  worldMap.headerValue = 12;
  // Seventeen numbers of 4 bytes make the 68: 11 for the header, the text count, headerValue and
  // four list counts. An empty text is its count of 1 alone, without the closing zero byte that
  // other texts have.
  const ByteBuffer emptyMap = ByteBuilder()
                                  .i32(1)
                                  .i32(2)
                                  .i32(3)
                                  .i32(4)
                                  .i32(5)
                                  .i32(6)
                                  .i32(7)
                                  .i32(8)
                                  .i32(9)
                                  .i32(10)
                                  .i32(-11)
                                  .i32(1)   // headerText: count 1, no bytes
                                  .i32(12)  // headerValue
                                  .i32(0)
                                  .i32(0)
                                  .i32(0)
                                  .i32(0);  // four empty lists
  ASSERT_EQ(emptyMap.size(), 68U);
  EXPECT_EQ(writeRecordFile(worldMap), emptyMap);
  EXPECT_EQ(readRecordFile<WorldMap>(emptyMap, mapFile), worldMap);

  EXPECT_EQ(writeRecordFile(WorldMapRecord{{1, 2, 3, 4, 5}, "", 6}),
            ByteBuilder().i32(1).i32(2).i32(3).i32(4).i32(5).i32(1).i32(6).buffer());
  EXPECT_EQ(writeRecordFile(StageEvent{{1, 2, 3, 4}, "", {}}),
            ByteBuilder().i32(1).i32(2).i32(3).i32(4).i32(1).i32(0).buffer());
  ByteBuilder emptyRecord;
  for (int k = 0; k < 16; ++k) {
    emptyRecord.i32(k);
  }
  emptyRecord.i32(1).i32(1);
  // 16 values and the counts of two empty texts are 18 numbers of 4 bytes. No record that the
  // tools write is smaller, which the test of oversized counts builds on.
  ASSERT_EQ(emptyRecord.size(), 72U);
  StageEventRecord record;
  for (int k = 0; k < 16; ++k) {
    record.values[static_cast<std::size_t>(k)] = k;
  }
  EXPECT_EQ(writeRecordFile(record), emptyRecord.buffer());
}

TEST(WorldMapFormat, TextsAreStoredWithTheirCountAndOneZero) {
  const std::string& name = fixtures::sjis::display;
  const StageEventRecord record{{}, name, "ab"};
  // The 64 bytes are the 16 zero values. The name takes four bytes, so its count is 5, and "ab"
  // has the count 3, as the closing zero is counted too.
  const ByteBuffer expected = ByteBuilder().fill(64).i32(5).bytes(name).u8(0).i32(3).bytes("ab").u8(0);
  EXPECT_EQ(writeRecordFile(record), expected);
  ByteReader reader(expected, eventFile);
  StageEventRecord read;
  readRecord(reader, read);
  EXPECT_EQ(read, record);
  // Nothing is left over, so the reader also took the last zero.
  EXPECT_TRUE(reader.atEnd());
}

// Stored forms that a file may hold but the tools never write, and what they
// come back as.
TEST(WorldMapFormat, IrregularCountsAreReadAndWrittenBackInTheRegularForm) {
  struct Case {
    const char* what;
    ByteBuffer stored;
    StageEvent read;
    ByteBuffer rewritten;
  };
  // Makes a new builder for each use, so that the cases do not add to each other's bytes.
  const auto head = [] { return ByteBuilder().i32(1).i32(2).i32(3).i32(4); };
  // The reader must pass over the stored text bytes and still find the record count behind them.
  // With the early zero it passes six bytes although the text ends after "ab", which is then
  // written back with the count 3.
  const Case cases[] = {
      {"text count 0", head().i32(0).i32(0), StageEvent{{1, 2, 3, 4}, "", {}}, head().i32(1).i32(0)},
      {"negative text count", head().i32(-7).i32(0), StageEvent{{1, 2, 3, 4}, "", {}}, head().i32(1).i32(0)},
      {"text without a zero", head().i32(2).bytes("ab").i32(0), StageEvent{{1, 2, 3, 4}, "ab", {}},
       head().i32(3).bytes("ab").u8(0).i32(0)},
      {"bytes after an early zero", head().i32(6).bytes("ab").u8(0).bytes("cd").u8(0).i32(0),
       StageEvent{{1, 2, 3, 4}, "ab", {}}, head().i32(3).bytes("ab").u8(0).i32(0)},
      {"negative record count", head().i32(1).i32(-1), StageEvent{{1, 2, 3, 4}, "", {}}, head().i32(1).i32(0)},
  };
  for (const Case& c : cases) {
    const StageEvent event = readRecordFile<StageEvent>(c.stored, eventFile);
    EXPECT_EQ(event, c.read) << c.what;
    EXPECT_EQ(writeRecordFile(event), c.rewritten) << c.what;
  }
}

TEST(WorldMapFormat, AWellFormedFileComesBackByteForByte) {
  const WorldMap worldMap = markedTemplateWorldMap();
  const ByteBuffer stored = worldMapFixtureBytes(worldMap);
  // Comparing the values as well as the bytes catches a reader and a writer that swap the same two
  // fields, which the round trip alone would hide.
  EXPECT_EQ(readRecordFile<WorldMap>(stored, mapFile), worldMap);
  EXPECT_EQ(writeRecordFile(readRecordFile<WorldMap>(stored, mapFile)), stored);

  const StageEvent event = markedStageEventTemplate();
  const ByteBuffer storedEvent = stageEventFixtureBytes(event);
  EXPECT_EQ(readRecordFile<StageEvent>(storedEvent, eventFile), event);
  EXPECT_EQ(writeRecordFile(event), storedEvent);
}

TEST(WorldMapFormat, EveryTruncationOfAFileIsAnErrorNamingTheFile) {
  const ByteBuffer map = worldMapFixtureBytes(markedTemplateWorldMap());
  // Goes from no bytes to one short of the whole, so the cuts fall between fields as well as
  // inside numbers and texts.
  for (std::size_t size = 0; size < map.size(); ++size) {
    SCOPED_TRACE(size);
    expectInputError([&] { (void)readRecordFile<WorldMap>(ByteSpan(map).first(size), mapFile); }, mapFile,
                     ErrorPlace::atByteUpTo(size));
  }
  const ByteBuffer event = stageEventFixtureBytes(markedStageEventTemplate());
  for (std::size_t size = 0; size < event.size(); ++size) {
    EXPECT_THROW((void)readRecordFile<StageEvent>(ByteSpan(event).first(size), eventFile), InputError) << size;
  }
}

TEST(WorldMapFormat, ATruncationMessageNamesTheRecordsBeingRead) {
  WorldMap worldMap = markedTemplateWorldMap();
  const ByteBuffer stored = worldMapFixtureBytes(worldMap);
  // Cut inside the count of text2 of the second record of the second event,
  // the last field before the second event list (whose count takes 4 bytes).
  ASSERT_EQ(worldMap.events.size(), 2U);
  ASSERT_EQ(worldMap.events[1].records.size(), 2U);
  worldMap.events2.clear();
  // Without the second list the bytes end with its count (4 bytes), and before that stands the
  // count of the empty text2 (4 more). Going back 8 and forward 2 keeps half of the text count. Up
  // to there both forms have the same bytes, so the cut also fits the stored one.
  const std::size_t cut = worldMapFixtureBytes(worldMap).size() - 4 - 4 + 2;
  // The message counts from 0, so each 1 in it means the second.
  expectInputError([&] { (void)readRecordFile<WorldMap>(ByteSpan(stored).first(cut), mapFile); }, mapFile,
                   ErrorPlace::atByteUpTo(cut), "イベント 1、イベントレコード 1");
}

TEST(WorldMapFormat, ACountBeyondTheFileIsRefusedBeforeAnythingIsAllocated) {
  // Header, empty text and headerValue lead up to the record count; 2147483647 records cannot fit
  // in the 40 bytes after it.
  const ByteBuffer stored = ByteBuilder().fill(44).i32(1).i32(0).i32(INT32_MAX).fill(40);
  EXPECT_THROW((void)readRecordFile<WorldMap>(stored, mapFile), InputError);
  // Two records need at least 2 x 72 = 144 bytes and 143 are there, so the count is tried at the
  // very edge.
  const ByteBuffer storedEvent = ByteBuilder().fill(16).i32(1).i32(2).fill(72 + 71);
  EXPECT_THROW((void)readRecordFile<StageEvent>(storedEvent, eventFile), InputError);
}

TEST(WorldMapFormat, BytesAfterTheRecordAreNotRead) {
  ByteBuilder map;
  // The extra byte causes no error and is gone when the map is written back.
  map.bytes(worldMapFixtureBytes(WorldMap{})).u8(0xFF);
  EXPECT_EQ(writeRecordFile(readRecordFile<WorldMap>(map.buffer(), mapFile)), worldMapFixtureBytes(WorldMap{}));
  ByteBuilder event;
  event.bytes(stageEventFixtureBytes(StageEvent{})).i32(-1);
  EXPECT_EQ(readRecordFile<StageEvent>(event.buffer(), eventFile), StageEvent{});
}

}  // namespace
}  // namespace stagegen
