/*
 * Builds stage tables and template stages whose contents follow from their position, so a test can
 * compute what it expects from a world, an index or a slot. Names and numbers come from the same
 * helpers that the table uses. The templates themselves are taken from the example game and only
 * the marked stage alters them.
 */
#include "support/palette_fixtures.hpp"

#include "example_game.hpp"

namespace stagegen::fixtures {

std::string stageName(std::size_t world, std::size_t index) {
  return "W" + std::to_string(world) + "S" + std::to_string(index);
}

std::int32_t stageNumberOf(std::size_t world, std::size_t index) {
  // World 0, index 3 gives 103 and world 1, index 0 gives 200; numbers stay distinct while a world
  // has at most 100 stages.
  return static_cast<std::int32_t>(100 * (world + 1) + index);
}

StageInfoTable tableOf(const WorldSizes& sizes) {
  StageInfoTable table;
  for (std::size_t world = 0; world < sizes.size(); ++world) {
    for (std::size_t index = 0; index < sizes[world]; ++index) {
      StageInfo stage;
      stage.name = stageName(world, index);
      stage.stageNumber = stageNumberOf(world, index);
      stage.counts = {1, 2, 0, 0, 0, static_cast<std::int32_t>(index)};
      table.stagesByWorld[world].push_back(stage);
    }
    table.totals[world] = 1000 + static_cast<std::int32_t>(world);
  }
  // The entry behind the last world's gets a value below 1000, so it can't be mistaken for a
  // world's total.
  table.totals[worldCount] = 777;
  return table;
}

PaletteTemplates exampleTemplates() {
  PaletteTemplates templates;
  templates.defaultCharacter = example::defaultCharacter();
  templates.stageCharacter = example::stageCharacter();
  templates.firstPageFlow = example::firstPageFlow();
  templates.nextWorldFlow = example::nextWorldFlow();
  templates.nextPageFlow = example::nextPageFlow();
  templates.previousPageFlow = example::previousPageFlow();
  return templates;
}

std::string markedSlotName(std::size_t slot) { return "old slot " + std::to_string(slot); }

Stage stageWithMarkedSlots() {
  Stage stage = example::templateStage();
  auto& characters = stage.palette.characters.elements;
  for (std::size_t slot = 32; slot < characters.size(); ++slot) {
    characters[slot].name = markedSlotName(slot);
  }
  return stage;
}

}  // namespace stagegen::fixtures
