#pragma once

#include <array>
#include <cstdint>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// The template records that the palette stage is made from. They are read
// once and only ever copied.
struct PaletteTemplates {
  Character defaultCharacter;  // fills the slots that no stage takes
  Character stageCharacter;    // the model of every stage's character
  Flow firstPageFlow;          // a world's first page
  Flow nextWorldFlow;          // moves on to the next world
  Flow nextPageFlow;           // turns to a world's next page
  Flow previousPageFlow;       // turns back to a world's previous page
};

// worldFirstSlot[w]: the character slot of the first stage of world w + 1 (for
// a world without stages, where its block would have begun).
using WorldFirstSlots = std::array<std::int32_t, worldCount>;

}  // namespace stagegen
