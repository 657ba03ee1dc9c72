/*
 * Fills the palette's character slots with one stamped copy per stage and default characters in
 * the gaps. One running slot number goes through the worlds in table order, is rounded up to a
 * block boundary after each, and finally runs to the end of the filled range.
 * requiredCharacterSlots repeats that arithmetic without writing, so the two must change together.
 * The first slots returned are what the page flows later point at.
 */
#include "palette/stage_characters.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "palette/palette_layout.hpp"
#include "palette/template_edits.hpp"
#include "palette/variable_numbers.hpp"

namespace stagegen {
namespace {

namespace layout = palette_layout;

// Where on the page a stage's character stands, by its position (1 to 4) among
// the page's stages: columns step by two and a half, rows alternate.
std::int16_t pageColumn(int position) { return static_cast<std::int16_t>((5 * position - 1) / 2); }
// Positions 1 to 4 give rows 0, 16, 0, 16, beside columns 2, 4, 7, 9; the halves in the columns
// are cut off by integer division.
std::int16_t pageRow(int position) { return static_cast<std::int16_t>(((position - 1) % 2) * 16); }

// Worlds 1 to 9 shift the character's variant by 0 to 8; world 10 by -1.
std::int16_t variantShift(int worldIndex) { return static_cast<std::int16_t>((worldIndex + 1) % worldCount - 1); }

// Adds with wrappingSum because plain signed overflow would be undefined behaviour.
std::int32_t countSum(const StageInfo& stage) {
  std::int32_t sum = 0;
  for (const std::int32_t count : stage.counts) {
    sum = wrappingSum(sum, count);
  }
  return sum;
}

// Expects a fresh copy of the template: the variant shift is added to the number already there, so
// a second stamping would shift it twice.
void stampStageCharacter(Character& character, const StageInfo& stage, int worldIndex, std::size_t indexInWorld) {
  character.name = stage.name;
  character.variantNumber = lowInt16(character.variantNumber + variantShift(worldIndex));

  // The position starts again at 1 on every page: index 5 gives 5 % 4 + 1 = 2, hence column 4 and
  // row 16.
  const int position = static_cast<int>(indexInWorld % layout::stagesPerPage) + 1;
  template_edits::EditValues values;
  values.number = [&](template_edits::Value value) -> std::int32_t {
    using template_edits::Value;
    switch (value) {
      case Value::column:
        return pageColumn(position);
      case Value::row:
        return pageRow(position);
      case Value::stageNumber:
        return wrappingSum(stage.stageNumber, layout::stageNumberDisplayBase);
      case Value::countSum:
        return countSum(stage);
      case Value::hitsVariable:
        return stageHitsVariable(stage.stageNumber);
      case Value::timeVariable:
        return stageTimeVariable(stage.stageNumber);
      default:
        throw std::logic_error("a stage character has no such value");
    }
  };
  template_edits::applyEdits(character, template_edits::stageCharacter, values);
}

// Rounds up to a multiple of eight and leaves a multiple as it is: 41 becomes 48, 48 stays 48.
std::size_t alignedToBlock(std::size_t slot) {
  return (slot + layout::worldBlockAlignment - 1) / layout::worldBlockAlignment * layout::worldBlockAlignment;
}

}  // namespace

std::size_t requiredCharacterSlots(const StageInfoTable& table) {
  std::size_t slot = layout::firstStageSlot;
  for (const auto& stages : table.stagesByWorld) {
    // A world without stages adds nothing, as the slot is already aligned. Nine stages from slot
    // 32 reach 41, so the next world begins at 48.
    slot = alignedToBlock(slot + stages.size());
  }
  return std::max(slot, layout::filledSlotEnd);
}

WorldFirstSlots placeStageCharacters(Stage& stage, const Character& stageCharacter, const Character& defaultCharacter,
                                     const StageInfoTable& table) {
  auto& characters = stage.palette.characters.elements;
  return placeStageCharacters([&characters](std::size_t slot) -> Character& { return characters[slot]; },
                              stageCharacter, defaultCharacter, table);
}

WorldFirstSlots placeStageCharacters(const CharacterSlots& slots, const Character& stageCharacter,
                                     const Character& defaultCharacter, const StageInfoTable& table) {
  WorldFirstSlots worldFirstSlot{};
  std::size_t slot = layout::firstStageSlot;
  for (int world = 0; world < worldCount; ++world) {
    // Noted before any stage is placed, so an empty world gets the slot where the next world's
    // block begins.
    worldFirstSlot[static_cast<std::size_t>(world)] = static_cast<std::int32_t>(slot);
    const auto& stages = table.stagesByWorld[static_cast<std::size_t>(world)];
    for (std::size_t index = 0; index < stages.size(); ++index, ++slot) {
      Character& character = slots(slot);
      // The whole record is assigned before stamping, so nothing of the slot's former character
      // remains.
      character = stageCharacter;
      stampStageCharacter(character, stages[index], world, index);
    }
    // blockEnd is worked out once, before slot moves on.
    for (const std::size_t blockEnd = alignedToBlock(slot); slot < blockEnd; ++slot) {
      slots(slot) = defaultCharacter;
    }
  }
  // Does nothing if the worlds' blocks already reach slot 216 or beyond.
  for (; slot < layout::filledSlotEnd; ++slot) {
    slots(slot) = defaultCharacter;
  }
  return worldFirstSlot;
}

}  // namespace stagegen
