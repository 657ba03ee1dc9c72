#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "palette/palette_layout.hpp"

namespace stagegen::template_edits {

// Every place in the template records that generation writes into, one list
// per template record. The template checks go through these lists before
// anything is generated, and generation applies the same lists, so a place
// that generation writes is a place that was checked.

// The numbers that generation computes for the record it makes.
enum class Value {
  column,                 // the stage character's column on its page
  row,                    // its row
  stageNumber,            // the stage number as shown
  countSum,               // the sum of the stage's counts
  hitsVariable,           // the variable of the hits taken in the stage
  timeVariable,           // the variable of the stage's time
  world,                  // the world's number, 1 to 10
  fromPage,               // the page that a page turn starts on
  worldProgressVariable,  // the variable that the next-world flow tests
};

// The texts that generation writes (see page_texts.hpp).
enum class Text { stageEntries, stageMarks, blankRows, separatorRows, worldTotal, grandTotal };

// A field of a condition set to a value.
enum class ConditionField { value, variable };
struct ConditionEdit {
  std::size_t condition;
  ConditionField field;
  Value value;
};

// A command whose text is replaced: a command of the text layout.
struct TextEdit {
  std::size_t command;
  Text text;
};

// A value written into a command's payload: `width` bytes (2 or 4) at `offset`.
struct PayloadEdit {
  std::size_t command;
  std::size_t offset;
  std::size_t width;
  Value value;
};

// The four slot commands from `firstCommand` pointed at a page's stages. The
// slot commands of positions that the page does not fill are removed, and so
// is the command behind the four.
struct SlotCommandsEdit {
  std::size_t firstCommand;
};

using FlowEdit = std::variant<ConditionEdit, TextEdit, PayloadEdit, SlotCommandsEdit>;

// An edit of a character's flow `flow`.
struct InFlow {
  std::size_t flow;
  FlowEdit edit;
};

// The character's flows `begin` to `end` - 1, removed.
struct RemovedFlows {
  std::size_t begin;
  std::size_t end;
};

using CharacterEdit = std::variant<InFlow, RemovedFlows>;

namespace layout = palette_layout;

// Every stage's character: placed on its page and showing its numbers, with
// its statistics and mark flows testing the stage's variables.
inline constexpr std::array<CharacterEdit, 7> stageCharacter{
    InFlow{layout::placementFlow, PayloadEdit{layout::positionCommand, layout::columnOffset, 2, Value::column}},
    InFlow{layout::placementFlow, PayloadEdit{layout::positionCommand, layout::rowOffset, 2, Value::row}},
    InFlow{layout::placementFlow,
           PayloadEdit{layout::stageNumberCommand, layout::stageNumberOffset, 4, Value::stageNumber}},
    InFlow{layout::placementFlow, PayloadEdit{layout::countSumCommand, layout::countSumOffset, 4, Value::countSum}},
    InFlow{layout::statisticsFlow, ConditionEdit{0, ConditionField::variable, Value::hitsVariable}},
    InFlow{layout::statisticsFlow, ConditionEdit{1, ConditionField::variable, Value::timeVariable}},
    InFlow{layout::markFlow, ConditionEdit{0, ConditionField::variable, Value::hitsVariable}},
};

// The page controller: the later range first, so that the earlier one keeps
// its positions; the generated flows go where these were.
inline constexpr std::array<CharacterEdit, 3> pageController{
    RemovedFlows{layout::pageTurnsBegin, layout::pageTurnsEnd},
    RemovedFlows{layout::firstPagesBegin, layout::firstPagesEnd},
    InFlow{layout::grandTotalFlow, TextEdit{layout::grandTotalCommand, Text::grandTotal}},
};

// A world's first page.
inline constexpr std::array<FlowEdit, 7> firstPage{
    ConditionEdit{layout::worldCondition, ConditionField::value, Value::world},
    TextEdit{0, Text::stageEntries},
    TextEdit{1, Text::stageMarks},
    TextEdit{2, Text::blankRows},
    TextEdit{3, Text::separatorRows},
    TextEdit{4, Text::worldTotal},
    SlotCommandsEdit{layout::firstPageSlotCommand},
};

// The move on to the next world.
inline constexpr std::array<FlowEdit, 2> nextWorld{
    ConditionEdit{layout::worldCondition, ConditionField::value, Value::world},
    ConditionEdit{layout::pageCondition, ConditionField::variable, Value::worldProgressVariable},
};

// The turns to the next and to the previous page, whose templates hold the
// mark text and the blank rows in opposite order: `second` and `third` are
// the texts of the second and third text commands.
constexpr std::array<FlowEdit, 7> pageTurn(Text second, Text third) {
  return {
      ConditionEdit{layout::worldCondition, ConditionField::value, Value::world},
      ConditionEdit{layout::pageCondition, ConditionField::value, Value::fromPage},
      TextEdit{layout::pageTurnTextCommand, Text::stageEntries},
      TextEdit{layout::pageTurnTextCommand + 1, second},
      TextEdit{layout::pageTurnTextCommand + 2, third},
      TextEdit{layout::pageTurnTextCommand + 3, Text::separatorRows},
      SlotCommandsEdit{layout::pageTurnSlotCommand},
  };
}
inline constexpr std::array<FlowEdit, 7> nextPage = pageTurn(Text::blankRows, Text::stageMarks);
inline constexpr std::array<FlowEdit, 7> previousPage = pageTurn(Text::stageMarks, Text::blankRows);

// What generation writes at the edits' places for one record. Only what its
// list uses is asked for.
struct EditValues {
  std::function<std::int32_t(Value)> number;
  std::function<std::string(Text)> text;
  // The slot of the page's first stage and the page's number of stages.
  std::int32_t firstSlot = 0;
  std::size_t stageCount = 0;
};

// The visitor of an edit's kinds, one lambda per kind.
template <class... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// Apply a list to a record that the template checks passed with that list.
void applyEdits(Flow& flow, std::span<const FlowEdit> edits, const EditValues& values);
void applyEdits(Character& character, std::span<const CharacterEdit> edits, const EditValues& values);

}  // namespace stagegen::template_edits
