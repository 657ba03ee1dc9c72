#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "host/bytes.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmap/world_map.hpp"

namespace stagegen::example {

// A small, complete game folder of our own making: every template the three
// tools read, holding everything generation addresses, and a stage
// information table of ten worlds. The tools' tests build their inputs from
// it too, so what the example shows is what the tests check.

// One row of the stage information table.
struct ExampleStageRow {
  std::int32_t stageNumber = 0;
  std::int32_t world = 0;  // 1 to 10
  std::string normalName;  // Shift_JIS; empty when the stage has no normal mode
  std::string normalNote;
  std::array<std::int32_t, 6> normalCounts{};
  std::string hardName;  // empty when the stage has no hard mode
  std::string hardNote;
  std::array<std::int32_t, 6> hardCounts{};
};

// Ten worlds of 4 to 13 stages, some stages in one mode only and one named in
// neither; every world has at least four stages in each mode.
std::vector<ExampleStageRow> stageRows();

// The table as a spreadsheet saves it: Shift_JIS, a header line, CR LF.
std::string stageInfoCsv(const std::vector<ExampleStageRow>& rows);

// The template records.
Stage templateStage();
Character defaultCharacter();
Character stageCharacter();
Flow firstPageFlow();
Flow nextWorldFlow();
Flow nextPageFlow();
Flow previousPageFlow();
WorldMap templateWorldMap();
StageEvent stageEventTemplate();

// One file of the folder: its name (UTF-8) and contents.
struct ExampleFile {
  std::string name;
  ByteBuffer contents;
};

// The ten input files of the example folder.
std::vector<ExampleFile> exampleGameFiles();

// Writes the ten input files into `folder`, which is created if need be.
void writeExampleGameFolder(const std::filesystem::path& folder);

}  // namespace stagegen::example
