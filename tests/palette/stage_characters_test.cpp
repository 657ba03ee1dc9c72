/*
 * Checks how stage characters are laid out in the palette and what is written into them. From slot
 * 32 on, a world takes as many slots as its stages need, rounded up to a multiple of 8 and filled
 * with the default character; afterwards slots up to 215 that are still free get the default too.
 * The layout tests run placeStageCharacters on a copy of a stage and turn the slots into words,
 * which are compared with a list built by ExpectedSlots. The last test compares whole characters,
 * so that a change to another field shows as well.
 */
#include "palette/stage_characters.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/palette_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::exampleTemplates;
using fixtures::stageName;
using fixtures::stageWithMarkedSlots;
using fixtures::tableOf;
using fixtures::WorldSizes;

// What each slot holds after placement, in words: "unchanged", "default" or
// the name of the stage whose character it is.
std::vector<std::string> slotContents(const Stage& placed, const Stage& before, const PaletteTemplates& templates) {
  // The order of the checks matters. A slot equal to its old content counts as unchanged before
  // anything else, and a stage character is told by wordA, which placing leaves as in the
  // template, because its name and numbers differ from stage to stage.
  const auto& characters = placed.palette.characters.elements;
  std::vector<std::string> contents;
  for (std::size_t slot = 0; slot < characters.size(); ++slot) {
    const Character& character = characters[slot];
    if (character == before.palette.characters.elements[slot]) {
      contents.push_back("unchanged");
    } else if (character == templates.defaultCharacter) {
      contents.push_back("default");
    } else if (character.wordA == templates.stageCharacter.wordA) {
      contents.push_back(character.name);
    } else {
      contents.push_back("something else");
    }
  }
  return contents;
}

// Builds the expected slot contents run by run.
class ExpectedSlots {
 public:
  // Appends to the runs so far and returns the object itself, so the calls can be chained in slot
  // order.
  ExpectedSlots& repeat(std::size_t count, const std::string& what) {
    contents_.insert(contents_.end(), count, what);
    return *this;
  }
  ExpectedSlots& stagesOf(std::size_t world, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      contents_.push_back(stageName(world, index));
    }
    return *this;
  }
  // "default" up to slot 215, "unchanged" from 216 to the end of the palette.
  std::vector<std::string> filledUpTo(std::size_t paletteSize) {
    // Both differences are unsigned, so the runs before this call must not go beyond slot 215 and
    // the palette needs at least 216 slots; otherwise the count wraps around. After worlds of 3
    // and 9 stages the list has 32 + 8 + 9 = 49 entries, so 167 defaults follow and then 8
    // unchanged slots of 224. Expectations that reach further use contents().
    repeat(216 - contents_.size(), "default");
    return repeat(paletteSize - contents_.size(), "unchanged").contents_;
  }
  std::vector<std::string> contents() const { return contents_; }

 private:
  // Slots 0 to 31 lie in front of the first world and must keep their content.
  std::vector<std::string> contents_{32, "unchanged"};
};

struct Placement {
  Stage before;
  Stage placed;
  WorldFirstSlots worldFirstSlot{};
};

Placement place(const WorldSizes& sizes, Stage stage = stageWithMarkedSlots()) {
  const PaletteTemplates templates = exampleTemplates();
  // Both members start as the same stage; only placed is handed on for changing, and before stays
  // as the reference for "unchanged".
  Placement result{stage, stage, {}};
  result.worldFirstSlot =
      placeStageCharacters(result.placed, templates.stageCharacter, templates.defaultCharacter, tableOf(sizes));
  return result;
}

TEST(StageCharacters, WorldsOfThreeNoneAndNineStagesFillBlocksOfEight) {
  const Placement p = place({3, 0, 9, 0, 0, 0, 0, 0, 0, 0});
  // Three stages take 8 slots, none take 0 and nine take 16. An empty world therefore has the same
  // first slot as the world after it, here 40 for worlds 2 and 3.
  EXPECT_EQ(p.worldFirstSlot, (WorldFirstSlots{32, 40, 40, 56, 56, 56, 56, 56, 56, 56}));
  EXPECT_EQ(slotContents(p.placed, p.before, exampleTemplates()),
            ExpectedSlots().stagesOf(0, 3).repeat(5, "default").stagesOf(2, 9).filledUpTo(224));
}

TEST(StageCharacters, AWorldOfExactlyEightStagesHasNoFiller) {
  const Placement p = place({8, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(p.worldFirstSlot, (WorldFirstSlots{32, 40, 48, 48, 48, 48, 48, 48, 48, 48}));
  EXPECT_EQ(slotContents(p.placed, p.before, exampleTemplates()),
            ExpectedSlots().stagesOf(0, 8).stagesOf(1, 1).filledUpTo(224));
}

TEST(StageCharacters, AnEmptyTableFillsSlots32To215WithTheDefaultCharacter) {
  const Placement p = place({});
  EXPECT_EQ(p.worldFirstSlot, (WorldFirstSlots{32, 32, 32, 32, 32, 32, 32, 32, 32, 32}));
  EXPECT_EQ(slotContents(p.placed, p.before, exampleTemplates()), ExpectedSlots().filledUpTo(224));
}

TEST(StageCharacters, WorldBlocksMayReachBeyondSlot215ButTheFinalFillingStopsThere) {
  Stage stage = stageWithMarkedSlots();
  // The ten additional slots are copies of slot 40. Their equal names do no harm, because slots
  // are compared with the same slot of the stage before.
  stage.palette.characters.elements.resize(234, stage.palette.characters.elements[40]);
  stage.palette.characters.count = 234;
  // 185 stages round up to 192 slots, 32 to 223, so world 10 begins at 224 and ends at 231. That
  // makes 232 required slots and leaves the last two of the 234 for the check that nothing is
  // filled there.
  const WorldSizes sizes{185, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_EQ(requiredCharacterSlots(tableOf(sizes)), 232U);

  const Placement p = place(sizes, stage);
  EXPECT_EQ(p.worldFirstSlot, (WorldFirstSlots{32, 224, 224, 224, 224, 224, 224, 224, 224, 224}));
  const std::vector<std::string> expected = ExpectedSlots()
                                                .stagesOf(0, 185)
                                                .repeat(7, "default")
                                                .stagesOf(9, 1)
                                                .repeat(7, "default")
                                                .repeat(2, "unchanged")
                                                .contents();
  EXPECT_EQ(slotContents(p.placed, p.before, exampleTemplates()), expected);
}

TEST(StageCharacters, RequiredSlotsCoverEveryWorldBlockAndSlot215) {
  // The result is the larger of 216 and 32 plus the rounded blocks. Ten worlds of 16 stages end at
  // 192 and still need 216; one stage more in each makes blocks of 24 and 32 + 240 = 272.
  const std::pair<WorldSizes, std::size_t> cases[] = {
      {{}, 216},
      {{3, 0, 9, 0, 0, 0, 0, 0, 0, 0}, 216},
      {{16, 16, 16, 16, 16, 16, 16, 16, 16, 16}, 216},  // 32 + 160 slots
      {{185, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 224},
      {{185, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 232},
      {{17, 17, 17, 17, 17, 17, 17, 17, 17, 17}, 272},  // blocks of 24
  };
  for (const auto& [sizes, required] : cases) {
    EXPECT_EQ(requiredCharacterSlots(tableOf(sizes)), required) << "world 1 of " << sizes[0];
  }
}

// A stage character: the template with its name, variant and the numbers of
// its stage written where the page shows them, and nothing else changed.
TEST(StageCharacters, StampsTheStagesNameAndNumbersIntoItsCopyOnly) {
  struct Case {
    const char* what;
    std::size_t world;
    std::size_t index;  // in its world
    StageInfo stage;
    std::int16_t templateVariant;
    std::int16_t variant;
    std::int16_t column;  // image offset 38 of flow 0, command 0
    std::int16_t row;     // image offset 42
    std::int32_t shownNumber;
    std::int32_t countSum;
    std::int16_t hitsVariable;
    std::int16_t timeVariable;
  };
  // The place on the page is the index modulo 4, giving columns 2, 4, 7, 9 and rows 0, 16, 0, 16.
  // The variant grows by the world's index, except in world 10, where it drops by 1. For the
  // narrow fields, 32767 + 8 = 32775 becomes -32761, and stage 65000 gives 65400, stored as -136,
  // and 65600, stored as 64.
  const Case cases[] = {
      {"stage 12 of world 3, third on its page", 2, 2, {"X", 12, {1, 0, 2, 0, 0, 1}}, 10, 12, 7, 0, 112, 4, 412, 612},
      {"first stage of world 1", 0, 0, {"A", 1, {}}, 10, 10, 2, 0, 101, 0, 401, 601},
      {"second on its page", 0, 1, {"B", 2, {9}}, 10, 10, 4, 16, 102, 9, 402, 602},
      {"fourth on its page", 0, 3, {"C", 4, {}}, 10, 10, 9, 16, 104, 0, 404, 604},
      {"fifth of its world starts a page again", 1, 4, {"D", 9, {}}, 10, 11, 2, 0, 109, 0, 409, 609},
      {"world 9 moves the variant on by 8", 8, 0, {"E", 80, {}}, 10, 18, 2, 0, 180, 0, 480, 680},
      {"world 10 moves the variant back by 1", 9, 1, {"F", 90, {}}, 10, 9, 4, 16, 190, 0, 490, 690},
      {"variant and variables keep their low 16 bits",
       8,
       0,
       {"G", 65000, {-3, 1}},
       32767,
       -32761,
       2,
       0,
       65100,
       -2,
       -136,
       64},
      {"32-bit sums wrap",
       0,
       0,
       {"H", INT32_MAX, {INT32_MAX, 1}},
       -32768,
       -32768,
       2,
       0,
       INT32_MIN + 99,
       INT32_MIN,
       399,
       599},
  };
  for (const Case& c : cases) {
    PaletteTemplates templates = exampleTemplates();
    templates.stageCharacter.variantNumber = c.templateVariant;
    StageInfoTable table = tableOf({});
    auto& stages = table.stagesByWorld[c.world];
    // The stages in front only move the tested one to its index. Their name and number differ from
    // its own, so data taken from a neighbour would be noticed.
    stages.resize(c.index, StageInfo{"other", 5, {}});
    stages.push_back(c.stage);
    Stage stage = stageWithMarkedSlots();
    const WorldFirstSlots worldFirstSlot =
        placeStageCharacters(stage, templates.stageCharacter, templates.defaultCharacter, table);

    // Starts from the template and sets just the fields that may differ. Comparing the whole
    // character then also fails if placing touches anything beyond them.
    Character expected = templates.stageCharacter;
    expected.name = c.stage.name;
    expected.variantNumber = c.variant;
    auto& placement = expected.flows[0].commands;
    placement[0].payload()->setInt16At(38, c.column);
    placement[0].payload()->setInt16At(42, c.row);
    placement[1].payload()->setInt32At(88, c.shownNumber);
    placement[18].payload()->setInt32At(72, c.countSum);
    expected.flows[13].conditions[0].variable = c.hitsVariable;
    expected.flows[13].conditions[1].variable = c.timeVariable;
    expected.flows[15].conditions[0].variable = c.hitsVariable;
    const auto slot = static_cast<std::size_t>(worldFirstSlot[c.world]) + c.index;
    EXPECT_EQ(stage.palette.characters.elements[slot], expected) << c.what;
  }
}

}  // namespace
}  // namespace stagegen
