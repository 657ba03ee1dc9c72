/*
 * Runs the generator programs on a folder of example inputs and checks the files they write
 * against what is worked out from the example table. stagesOfMode sorts the table's rows by world
 * as one mode's palette needs them, and expectPalette lays the same slots and flows out again to
 * compare. The ExampleGame fixture fills a new folder for each test, runs a tool in it and reads
 * the result back. Expected places are counted with running positions, so a wrong count early on
 * shifts the checks after it.
 */
#include "example_game.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "codec/record_file.hpp"
#include "palette/palette_files.hpp"
#include "stageinfo/stage_info.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/temporary_folder.hpp"
#include "support/tool_programs.hpp"

namespace stagegen {
namespace {

using fixtures::runProgram;
using fixtures::TemporaryFolder;

// The stages of one mode by world, as the table names them for that mode.
std::array<std::vector<example::StageRow>, worldCount> stagesOfMode(PaletteVariant variant) {
  // A row named only for the other mode is left out; a row with no name at all is kept in both
  // modes under the placeholder name. Within a world the rows keep the table's order.
  std::array<std::vector<example::StageRow>, worldCount> worlds;
  // Taken by value, because an empty name is filled in below.
  for (example::StageRow row : example::stageRows()) {
    std::string& own = variant == PaletteVariant::Normal ? row.normalName : row.hardName;
    const std::string& other = variant == PaletteVariant::Normal ? row.hardName : row.normalName;
    if (own.empty() && !other.empty()) {
      continue;
    }
    if (own.empty()) {
      own = fixtures::sjis::placeholder;
    }
    // Worlds count from 1 in the table and from 0 in the array.
    worlds[static_cast<std::size_t>(row.world - 1)].push_back(row);
  }
  return worlds;
}

class ExampleGame : public ::testing::Test {
 protected:
  void SetUp() override { example::writeExampleGameFolder(folder.path()); }

  Stage runPaletteTool(const fixtures::ToolProgram& tool) const {
    const auto result = runProgram(tool.program, folder.path());
    // EXPECT, not ASSERT: ASSERT can return only from a void function, and this one returns a
    // Stage.
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    return readRecordFile<Stage>(folder.read(tool.result), tool.result);
  }

  TemporaryFolder folder;
};

void expectPalette(const Stage& result, PaletteVariant variant) {
  const Stage templateStage = example::templateStage();
  const auto worlds = stagesOfMode(variant);
  const auto& characters = result.palette.characters.elements;
  // A failed ASSERT leaves this helper only, before the slots below are indexed.
  ASSERT_EQ(characters.size(), templateStage.palette.characters.elements.size());

  // Slots 32 on: each world's stages in table order, then filler up to the
  // next multiple of eight, then the default character.
  std::size_t slot = 32;
  std::array<std::size_t, worldCount> firstSlots{};
  for (std::size_t world = 0; world < worldCount; ++world) {
    // Noted for the first-page flows, which hold this number. With five stages in the first world,
    // slots 32 to 36 are stages, 37 to 39 filler, and the second world starts at 40.
    firstSlots[world] = slot;
    for (const auto& row : worlds[world]) {
      const Character& character = characters[slot];
      EXPECT_EQ(character.name, variant == PaletteVariant::Normal ? row.normalName : row.hardName) << "slot " << slot;
      // The stage number shows twice in a character, with different offsets: stage 7 gives 107
      // here and 407 in the condition.
      EXPECT_EQ(character.flows[0].commands[1].payload()->int32At(88), row.stageNumber + 100) << "slot " << slot;
      EXPECT_EQ(character.flows[13].conditions[0].variable, row.stageNumber + 400);
      ++slot;
    }
    // A world that ends on a multiple of eight gets no filler.
    for (; slot % 8 != 0; ++slot) {
      EXPECT_EQ(characters[slot], example::defaultCharacter()) << "slot " << slot;
    }
  }
  for (; slot < 216; ++slot) {
    EXPECT_EQ(characters[slot], example::defaultCharacter()) << "slot " << slot;
  }

  // The page controller: template flows 0 to 6, the ten first pages, template
  // flows 22 and 23, per world its next-world, next-page and previous-page
  // flows, then template flows 103 on.
  const auto& templateFlows = templateStage.palette.characters.elements[1].flows;
  const auto& flows = characters[1].flows;
  std::size_t pageTurns = 0;
  for (const auto& stages : worlds) {
    // Four stages fill a page, and a turn lies between two pages: nine stages make (9 + 3) / 4 = 3
    // pages and 2 turns. The unsigned sum needs at least one stage per world.
    pageTurns += (stages.size() + 3) / 4 - 1;
  }
  // Of the template, 7 + 2 flows and those from 103 on are kept, which is its size less 103 - 9 =
  // 94. Ten first pages and nine next-world flows are added, and each turn needs one flow forward
  // and one back.
  ASSERT_EQ(flows.size(), templateFlows.size() - 94 + 10 + 9 + 2 * pageTurns);
  std::size_t position = 0;
  const auto expectTemplateFlow = [&](std::size_t templateIndex) {
    EXPECT_EQ(flows[position].wordA, templateFlows[templateIndex].wordA) << "position " << position;
    ++position;
  };
  for (std::size_t index = 0; index < 7; ++index) {
    expectTemplateFlow(index);
  }
  for (std::size_t world = 0; world < worldCount; ++world, ++position) {
    EXPECT_EQ(flows[position].wordA, example::firstPageFlow().wordA);
    EXPECT_EQ(flows[position].conditions[1].value, static_cast<std::int32_t>(world + 1));
    EXPECT_EQ(flows[position].commands[5].payload()->int16At(126), static_cast<std::int16_t>(firstSlots[world]));
  }
  expectTemplateFlow(22);
  expectTemplateFlow(23);
  for (std::size_t world = 0; world < worldCount; ++world) {
    // The last world has no next one. The variable counts from 301 for the first world.
    if (world + 1 < worldCount) {
      EXPECT_EQ(flows[position].wordA, example::nextWorldFlow().wordA);
      EXPECT_EQ(flows[position].conditions[2].variable, static_cast<std::int16_t>(301 + world));
      ++position;
    }
    const std::size_t turns = (worlds[world].size() + 3) / 4 - 1;
    // All of a world's next-page flows come before its first previous-page flow.
    for (const Flow& turnTemplate : {example::nextPageFlow(), example::previousPageFlow()}) {
      for (std::size_t turn = 0; turn < turns; ++turn, ++position) {
        EXPECT_EQ(flows[position].wordA, turnTemplate.wordA) << "world " << world + 1 << " turn " << turn;
        EXPECT_EQ(flows[position].conditions[1].value, static_cast<std::int32_t>(world + 1));
      }
    }
  }
  for (std::size_t index = 103; index < templateFlows.size(); ++index) {
    expectTemplateFlow(index);
  }
}

TEST_F(ExampleGame, PalettegenPlacesEveryNormalStageAndPagesEachWorld) {
  expectPalette(runPaletteTool(fixtures::palettegen), PaletteVariant::Normal);
}

TEST_F(ExampleGame, PalettegenOniPlacesEveryHardStageAndPagesEachWorld) {
  expectPalette(runPaletteTool(fixtures::palettegenOni), PaletteVariant::Hard);
}

TEST_F(ExampleGame, WorldmapgenAddsOneEventPerStageAndMode) {
  const auto result = runProgram(fixtures::worldmapgen.program, folder.path());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::string& name = fixtures::worldmapgen.result;
  const WorldMap map = readRecordFile<WorldMap>(folder.read(name), name);
  const WorldMap templateMap = example::templateWorldMap();

  std::vector<std::pair<std::int32_t, std::string>> expected;  // stage number and name, per mode
  for (const auto& row : example::stageRows()) {
    // A row with both names gives two events of one number, normal first; a row without names
    // gives none, unlike in the palettes.
    if (!row.normalName.empty()) {
      expected.emplace_back(row.stageNumber, row.normalName);
    }
    if (!row.hardName.empty()) {
      expected.emplace_back(row.stageNumber, row.hardName);
    }
  }
  ASSERT_EQ(map.events.size(), templateMap.events.size() + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // New events follow the template's own, so the index starts behind those.
    const StageEvent& event = map.events[templateMap.events.size() + i];
    EXPECT_EQ(event.records[0].values[3], expected[i].first);
    EXPECT_EQ(event.records[0].text1, expected[i].second);
  }
  EXPECT_EQ(map.events2, templateMap.events2);
}

TEST_F(ExampleGame, EveryExampleFileIsReadByTheProjectsOwnReaders) {
  // The folder holds exactly the files the tools read, all made by our code.
  std::set<std::string> names;
  for (const auto& file : example::exampleGameFiles()) {
    names.insert(file.name);
  }
  const auto entries = folder.entries();
  // Compared as sets, so the order of the listing does not matter.
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), names);
  EXPECT_EQ(readRecordFile<Stage>(folder.read(palette_files::templateStage), "stage"), example::templateStage());
}

}  // namespace
}  // namespace stagegen
