#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "codec/notices.hpp"
#include "stageinfo/stage_info.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {

// The files of a world map run, beside the game's data (with the stage
// information table).
inline constexpr std::string_view templateWorldMapFileName = "WorldMap(生成用).dat";
inline constexpr std::string_view stageEventFileName = "ステージイベント.dat";
inline constexpr std::string_view resultWorldMapFileName = "WorldMap(生成結果).dat";

// The number of events that appendStageEvents makes: one per stage and mode
// that names it.
std::size_t countStageEvents(const std::vector<MapStageInfo>& stages);

// Appends to worldMap.events, for each stage in order, a copy of the template
// for its normal mode and then one for its hard mode, each only when that mode
// names the stage. Each copy gets values[1] = the stage's position in the list
// + 4 and values[2] = 1 (normal) or 3 (hard); its first record gets the stage
// number in values[3] and values[14], the mode's name and second text in text1
// and text2, and in the hard mode 1 in values[9]. Everything else is the
// template's. The template must have a record whenever an event is made
// (std::logic_error otherwise); the caller checks this against its files.
void appendStageEvents(WorldMap& worldMap, const StageEvent& eventTemplate, const std::vector<MapStageInfo>& stages);

// One run of the world map generator in `folder`: reads the template world
// map, the stage event template and the stage information table, appends the
// stages' events, and replaces the result file. Without a table the result is
// the template world map unchanged, and `tableNotices` is told so once it is
// written; it is also told how the table's encoding was read where that is
// not certain. The formats' notices go to `notices`. Any failure is a
// ToolError that names its file, thrown before the result file is touched.
void runWorldMapGenerator(const std::filesystem::path& folder, const NoticeSink& notices,
                          const NoticeSink& tableNotices);

}  // namespace stagegen
