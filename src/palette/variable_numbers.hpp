#pragma once

#include <cstdint>

#include "codec/little_endian.hpp"

namespace stagegen {

// The editor's variables that the palette stage uses. The page texts show
// them and the stage characters' flows test them, so both take their numbers
// from here.
// A stage number near the limits of the 32-bit range wraps, as the files'
// 32-bit values do.

// Per stage: the hits taken, the time and the clear mark.
constexpr std::int32_t stageHitsVariable(std::int32_t stageNumber) { return wrappingSum(stageNumber, 400); }
constexpr std::int32_t stageTimeVariable(std::int32_t stageNumber) { return wrappingSum(stageNumber, 600); }
constexpr std::int32_t stageMarkVariable(std::int32_t stageNumber) { return wrappingSum(stageNumber, 800); }

// Per world (index 0 to 9): the world total shown on its first page, and the
// variable that its next-world flow tests.
constexpr std::int32_t worldTotalVariable(int worldIndex) { return 331 + worldIndex; }
constexpr std::int32_t worldProgressVariable(int worldIndex) { return 301 + worldIndex; }

}  // namespace stagegen
