#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "stageinfo/stage_info.hpp"

namespace stagegen {

// The texts that the palette stage's pages show, as Shift_JIS bytes. Every
// "#C" in them is followed by a variable number and a format suffix, which the
// editor replaces by the variable's value when it shows the page.
//
// A page lists one to four consecutive stages of one world.
using PageStages = std::span<const StageInfo>;

// Each stage's name with its statistics line: hits taken (variable N + 400) and
// time (variable N + 600), N being the stage number.
std::string stageEntriesText(PageStages page);
// Each stage's mark (variable N + 800).
std::string stageMarksText(PageStages page);
// `stageCount` blank rows.
std::string blankRowsText(std::size_t stageCount);
// `stageCount` underscore rows, with five line breaks behind each but a full
// page's fourth.
std::string separatorRowsText(std::size_t stageCount);
// The total of world `worldIndex` + 1 (variable 331 + worldIndex).
std::string worldTotalText(const StageInfoTable& table, int worldIndex);
// The grand total of worlds 1 to 9 (variable 320) and the flawless clears
// (variable 970).
std::string grandTotalText(const StageInfoTable& table);

}  // namespace stagegen
