/*
 * Writes randomly generated stages as files, reads them back, and also reads them cut short. The
 * seed fixes what the generator yields, so SCOPED_TRACE with the seed is enough to repeat a
 * failure. The cut test draws its offsets from the same generator after the stage, so both the
 * stage and its cuts follow from one seed.
 */
#include "support/random_stage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "stagefile/stage_file.hpp"
#include "support/expect_error.hpp"

namespace stagegen {
namespace {

using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::firstDifference;
using fixtures::RandomStageGenerator;
using fixtures::RandomStageShape;

TEST(RandomStage, WrittenReadAndWrittenAgainGivesTheSameRecordsAndBytes) {
  RandomStageShape larger;
  larger.maxCharacters = 12;
  larger.maxFlows = 8;
  larger.maxCommands = 20;
  larger.maxTextLength = 200;
  larger.tableTextPercent = 60;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    // Seeds divisible by 4 (4, 8, up to 60) take the larger shape, so 15 of the 60 stages have
    // longer lists and texts.
    RandomStageGenerator random(seed, seed % 4 == 0 ? larger : RandomStageShape{});
    const Stage stage = random.stage();
    const ByteBuffer first = writeRecordFile(stage);
    const Stage readBack = readRecordFile<Stage>(first, "random.stg4_1010");
    EXPECT_TRUE(readBack == stage);
    EXPECT_EQ(firstDifference(writeRecordFile(readBack), first), std::nullopt);
  }
}

TEST(RandomStage, ASeedAlwaysGivesTheSameStage) {
  EXPECT_TRUE(RandomStageGenerator(5).stage() == RandomStageGenerator(5).stage());
  EXPECT_FALSE(RandomStageGenerator(5).stage() == RandomStageGenerator(6).stage());
}

// Offsets to cut a file of `size` bytes at: every one near both ends and a
// spread in between.
std::vector<std::size_t> cutOffsets(std::size_t size, RandomStageGenerator& random) {
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0; offset < size; ++offset) {
    // Bytes 0 to 599 and the last 64 are cut one by one; between them about one offset in sixteen
    // is kept, which limits the number of reads. The loop stops before `size`, because the uncut
    // file would read without an error.
    if (offset < 600 || size - offset <= 64 || random.below(16) == 0) {
      offsets.push_back(offset);
    }
  }
  return offsets;
}

TEST(RandomStage, AStageFileCutAnywhereIsAnInputErrorInThatFile) {
  for (std::uint32_t seed = 100; seed < 104; ++seed) {
    SCOPED_TRACE(seed);
    RandomStageGenerator random(seed);
    const ByteBuffer whole = writeRecordFile(random.stage());
    for (const std::size_t size : cutOffsets(whole.size(), random)) {
      const ByteSpan cut = ByteSpan(whole).first(size);
      SCOPED_TRACE(size);
      expectInputError([&] { (void)readRecordFile<Stage>(cut, "cut.stg4_1010"); }, "cut.stg4_1010",
                       ErrorPlace::atByteUpTo(size));
    }
  }
}

}  // namespace
}  // namespace stagegen
