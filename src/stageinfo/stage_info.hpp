#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stagegen {

// The table's file, beside the game's data; all three tools read it.
inline constexpr std::string_view stageInfoFileName = "ステージ情報.csv";

// The game's two play modes. Each row of the table describes a stage in both.
enum class PlayMode { Normal, Hard };

// The play mode a palette generator is built for. It selects the columns of
// the stage information table that are read and the name of the result file.
using PaletteVariant = PlayMode;

constexpr int worldCount = 10;
constexpr int countsPerStage = 6;

// One stage of the table, as a palette generator sees it: the columns of its
// own play mode.
struct StageInfo {
  std::string name;  // Shift_JIS bytes; "仮" when the row names the stage in neither mode
  std::int32_t stageNumber = 0;
  std::array<std::int32_t, countsPerStage> counts{};

  friend bool operator==(const StageInfo&, const StageInfo&) = default;
};

// The table as a palette generator uses it: the stages of each world in file
// order, and the sums of their counts.
struct StageInfoTable {
  // stagesByWorld[w] holds the stages of world w + 1.
  std::array<std::vector<StageInfo>, worldCount> stagesByWorld;
  // totals[w] sums every count of world w + 1; totals[10] is the grand total
  // of worlds 1 to 9 (world 10 is not part of it).
  std::array<std::int32_t, worldCount + 1> totals{};

  friend bool operator==(const StageInfoTable&, const StageInfoTable&) = default;
};

// One stage of the table, as the world map generator sees it: both modes'
// names and second texts.
struct MapStageInfo {
  std::int32_t stageNumber = 0;
  std::string normalName;
  std::string normalNote;
  std::string hardName;
  std::string hardNote;

  friend bool operator==(const MapStageInfo&, const MapStageInfo&) = default;
};

}  // namespace stagegen
