#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "palette/palette_templates.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen::fixtures {

// The palette generator's fixtures: the example game's templates, varied per
// test.

using WorldSizes = std::array<std::size_t, worldCount>;

// Stage `index` of world `world` (both from 0) in tables made by tableOf:
// named "W<world>S<index>", numbered 100 × (world + 1) + index.
std::string stageName(std::size_t world, std::size_t index);
std::int32_t stageNumberOf(std::size_t world, std::size_t index);

// A table with `sizes[w]` stages in world w + 1 and a distinct total per world.
StageInfoTable tableOf(const WorldSizes& sizes);

// Every world with four stages: the smallest table generation accepts.
inline constexpr WorldSizes fourStagesEach{4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

// The example game's six template records.
PaletteTemplates exampleTemplates();

// The example game's template stage whose slots 32 and up each hold a
// character of its own ("old slot <n>"), so that a test can tell which slots
// generation replaced.
Stage stageWithMarkedSlots();
std::string markedSlotName(std::size_t slot);

}  // namespace stagegen::fixtures
