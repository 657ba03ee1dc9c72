#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "stage_info_csv.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen::example {

// A small, complete game folder of our own making: every template the three
// tools read, holding everything generation addresses, and a stage
// information table of ten worlds. The tools' tests build their inputs from
// it too, so what the example shows is what the tests check.

// Ten worlds of 4 to 13 stages, some stages in one mode only and one named in
// neither; every world has at least four stages in each mode.
std::vector<StageRow> stageRows();

// The table as a spreadsheet saves it: Shift_JIS, a header line, CR LF.
std::string stageInfoCsv(const std::vector<StageRow>& rows);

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
