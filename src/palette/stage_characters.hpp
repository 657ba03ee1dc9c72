#pragma once

#include <cstddef>
#include <functional>

#include "chara/character.hpp"
#include "palette/palette_templates.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// The number of character slots that the worlds' blocks and the default
// filling take: the table must hold at least this many.
std::size_t requiredCharacterSlots(const StageInfoTable& table);

// Fills character slots 32 to 215 (and further, if the worlds need more):
// each world's stages in order, as copies of `stageCharacter` stamped with the
// stage's name and numbers, each world's block padded to a multiple of eight
// with `defaultCharacter`, the rest up to 215 likewise. Returns where each
// world's block begins. The stage must hold requiredCharacterSlots() slots and
// `stageCharacter` what the stamping addresses (see the template checks).
WorldFirstSlots placeStageCharacters(Stage& stage, const Character& stageCharacter, const Character& defaultCharacter,
                                     const StageInfoTable& table);

// The character record at a palette slot, which the caller assigns wholly.
using CharacterSlots = std::function<Character&(std::size_t slot)>;

// The same for a palette reached slot by slot: every slot from 32 to
// requiredCharacterSlots() is given a new record.
WorldFirstSlots placeStageCharacters(const CharacterSlots& slots, const Character& stageCharacter,
                                     const Character& defaultCharacter, const StageInfoTable& table);

}  // namespace stagegen
