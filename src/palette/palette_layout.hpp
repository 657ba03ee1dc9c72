#pragma once

#include <cstddef>
#include <cstdint>

namespace stagegen::palette_layout {

// Where the palette stage keeps what it generates, and where in the template
// records generation writes. The list of generation's edits
// (template_edits.hpp), which the template checks go through, takes its
// positions from here.

// Character slots: 0 to 31 are the stage's own; the stage characters start at
// 32 in blocks of eight per world, and default characters fill up to 215.
inline constexpr std::size_t firstStageSlot = 32;
inline constexpr std::size_t worldBlockAlignment = 8;
inline constexpr std::size_t filledSlotEnd = 216;
inline constexpr std::size_t pageControllerSlot = 1;

// A page shows up to four stages; a world needs at least a full first page.
inline constexpr std::size_t stagesPerPage = 4;

// The stage character: its first flow places it on the page and shows its
// numbers; flows 13 and 15 test its variables.
inline constexpr std::size_t placementFlow = 0;
inline constexpr std::size_t positionCommand = 0;
inline constexpr std::size_t columnOffset = 38;  // signed 16-bit
inline constexpr std::size_t rowOffset = 42;     // signed 16-bit
inline constexpr std::size_t stageNumberCommand = 1;
inline constexpr std::size_t stageNumberOffset = 88;  // signed 32-bit
inline constexpr std::size_t countSumCommand = 18;
inline constexpr std::size_t countSumOffset = 72;  // signed 32-bit
inline constexpr std::size_t statisticsFlow = 13;  // conditions 0 and 1
inline constexpr std::size_t markFlow = 15;        // condition 0
inline constexpr std::int32_t stageNumberDisplayBase = 100;

// The page controller's flows: the template's flows 7 to 21 and 24 to 102 are
// where the generated flows go; flow 2 shows the grand total at command 13.
inline constexpr std::size_t firstPagesBegin = 7;
inline constexpr std::size_t firstPagesEnd = 22;
inline constexpr std::size_t pageTurnsBegin = 24;
inline constexpr std::size_t pageTurnsEnd = 103;
inline constexpr std::size_t grandTotalFlow = 2;
inline constexpr std::size_t grandTotalCommand = 13;

// Page flows: which commands receive texts and slot numbers.
inline constexpr std::size_t firstPageSlotCommand = 5;  // four slot commands, then one removed
inline constexpr std::size_t pageTurnTextCommand = 3;   // four text commands
inline constexpr std::size_t pageTurnSlotCommand = 7;   // four slot commands, then one removed
inline constexpr std::size_t slotOffset = 126;          // signed 16-bit

// Page flow conditions: [1] holds the world number, [2] the page or the
// world's progress variable.
inline constexpr std::size_t worldCondition = 1;
inline constexpr std::size_t pageCondition = 2;

}  // namespace stagegen::palette_layout
