#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace stagegen::fixtures {

// One of the three built programs and the result file it writes, spelled out
// as the game's folder names it. The paths come from the build (the
// tool_programs target).
struct ToolProgram {
  const char* name;
  std::filesystem::path program;
  std::string result;
};

inline const ToolProgram palettegen{"palettegen", PALETTEGEN_PATH, "Quilldor-1(生成結果).stg4_1010"};
inline const ToolProgram palettegenOni{"palettegen-oni", PALETTEGEN_ONI_PATH, "Quilldor_鬼-1(生成結果).stg4_1010"};
inline const ToolProgram worldmapgen{"worldmapgen", WORLDMAPGEN_PATH, "WorldMap(生成結果).dat"};

// The two palette programs: the normal mode's, then the hard mode's.
inline const std::array<ToolProgram, 2> paletteTools{palettegen, palettegenOni};

}  // namespace stagegen::fixtures
