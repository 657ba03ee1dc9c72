/*
 * Writes computed values and texts into a template record by working through an edit list in
 * order. The Character overload removes flows or hands a single edit to the Flow overload, which
 * asks EditValues for what the edit names. The order of a list matters, since removing flows or
 * commands shifts those behind them.
 */
#include "palette/template_edits.hpp"

#include "codec/little_endian.hpp"

namespace stagegen::template_edits {
namespace {

void applySlotCommands(Flow& flow, const SlotCommandsEdit& edit, const EditValues& values) {
  std::size_t command = edit.firstCommand;
  for (std::size_t position = 0; position < layout::stagesPerPage; ++position) {
    // `command` moves on only past a written slot, because a removal brings the next command to
    // the same index. With a first command of 5, a first slot of 20 and 3 stages, commands 5 to 7
    // get 20 to 22, the unused fourth is removed at 8, and the last call removes the command that
    // then stands at 8.
    if (position < values.stageCount) {
      const std::int32_t slot = values.firstSlot + static_cast<std::int32_t>(position);
      flow.commands[command].payload()->setInt16At(layout::slotOffset, lowInt16(slot));
      ++command;
    } else {
      removeCommand(flow, command);
    }
  }
  removeCommand(flow, command);
}

}  // namespace

void applyEdits(Flow& flow, std::span<const FlowEdit> edits, const EditValues& values) {
  for (const FlowEdit& edit : edits) {
    std::visit(Overloaded{
                   [&](const ConditionEdit& e) {
                     FlowCondition& condition = flow.conditions[e.condition];
                     const std::int32_t value = values.number(e.value);
                     if (e.field == ConditionField::value) {
                       condition.value = value;
                     } else {
                       condition.variable = lowInt16(value);
                     }
                   },
                   [&](const TextEdit& e) { flow.commands[e.command].payload()->setText(values.text(e.text)); },
                   [&](const PayloadEdit& e) {
                     CommandPayload& payload = *flow.commands[e.command].payload();
                     const std::int32_t value = values.number(e.value);
                     // Any width but 2 writes four bytes, so a list may use only 2 and 4.
                     if (e.width == 2) {
                       payload.setInt16At(e.offset, lowInt16(value));
                     } else {
                       payload.setInt32At(e.offset, value);
                     }
                   },
                   [&](const SlotCommandsEdit& e) { applySlotCommands(flow, e, values); },
               },
               edit);
  }
}

void applyEdits(Character& character, std::span<const CharacterEdit> edits, const EditValues& values) {
  for (const CharacterEdit& edit : edits) {
    if (const auto* removed = std::get_if<RemovedFlows>(&edit)) {
      removeFlows(character, removed->begin, removed->end);
    } else {
      const InFlow& inFlow = std::get<InFlow>(edit);
      applyEdits(character.flows[inFlow.flow], std::span(&inFlow.edit, 1), values);
    }
  }
}

}  // namespace stagegen::template_edits
