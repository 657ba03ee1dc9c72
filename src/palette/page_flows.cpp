#include "palette/page_flows.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "palette/page_texts.hpp"
#include "palette/palette_layout.hpp"
#include "palette/variable_numbers.hpp"

namespace stagegen {
namespace {

namespace layout = palette_layout;

void setText(Flow& flow, std::size_t command, std::string text) {
  flow.commands[command].payload()->setText(std::move(text));
}

void setSlot(Flow& flow, std::size_t command, std::int32_t slot) {
  flow.commands[command].payload()->setInt16At(layout::slotOffset, lowInt16(slot));
}

// Points the four slot commands from `firstSlotCommand` on at the page's
// stages; slot commands for positions the page does not fill are removed, and
// so is the command behind them.
void setSlotCommands(Flow& flow, std::size_t firstSlotCommand, std::int32_t firstSlot, std::size_t stageCount) {
  std::size_t command = firstSlotCommand;
  for (std::size_t position = 0; position < layout::stagesPerPage; ++position) {
    if (position < stageCount) {
      setSlot(flow, command, firstSlot + static_cast<std::int32_t>(position));
      ++command;
    } else {
      removeCommand(flow, command);
    }
  }
  removeCommand(flow, command);
}

// The stages of the page that begins with stage `first` of the world.
PageStages pageOf(const std::vector<StageInfo>& stages, std::size_t first) {
  const std::size_t count = std::min(layout::stagesPerPage, stages.size() - first);
  return PageStages(stages).subspan(first, count);
}

Flow firstPage(const Flow& flowTemplate, const StageInfoTable& table, int world, std::int32_t firstSlot) {
  Flow flow = flowTemplate;
  flow.conditions[layout::worldCondition].value = world + 1;
  const PageStages page = pageOf(table.stagesByWorld[static_cast<std::size_t>(world)], 0);
  setText(flow, 0, stageEntriesText(page));
  setText(flow, 1, stageMarksText(page));
  setText(flow, 2, blankRowsText(page.size()));
  setText(flow, 3, separatorRowsText(page.size()));
  setText(flow, 4, worldTotalText(table, world));
  setSlotCommands(flow, layout::firstPageSlotCommand, firstSlot, page.size());
  return flow;
}

Flow nextWorld(const Flow& flowTemplate, int world) {
  Flow flow = flowTemplate;
  flow.conditions[layout::worldCondition].value = world + 1;
  flow.conditions[layout::pageCondition].variable = lowInt16(worldProgressVariable(world));
  return flow;
}

// The next-page and previous-page templates hold the mark text and the blank
// rows in opposite order.
enum class PageTurn { next, previous };

// A page turn starting on page `fromPage` and showing the page of `first`.
Flow pageTurn(const Flow& flowTemplate, PageTurn turn, const std::vector<StageInfo>& stages, int world,
              std::int32_t fromPage, std::size_t first, std::int32_t worldFirstSlot) {
  Flow flow = flowTemplate;
  flow.conditions[layout::worldCondition].value = world + 1;
  flow.conditions[layout::pageCondition].value = fromPage;
  const PageStages page = pageOf(stages, first);
  const std::size_t text = layout::pageTurnTextCommand;
  setText(flow, text, stageEntriesText(page));
  if (turn == PageTurn::next) {
    setText(flow, text + 1, blankRowsText(page.size()));
    setText(flow, text + 2, stageMarksText(page));
  } else {
    setText(flow, text + 1, stageMarksText(page));
    setText(flow, text + 2, blankRowsText(page.size()));
  }
  setText(flow, text + 3, separatorRowsText(page.size()));
  setSlotCommands(flow, layout::pageTurnSlotCommand, worldFirstSlot + static_cast<std::int32_t>(first), page.size());
  return flow;
}

}  // namespace

void rebuildPageFlows(Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot) {
  rebuildPageFlows(stage.palette.characters.elements[layout::pageControllerSlot], templates, table, worldFirstSlot);
}

void rebuildPageFlows(Character& controller, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot) {
  // The later range first, so that the earlier one keeps its positions.
  removeFlows(controller, layout::pageTurnsBegin, layout::pageTurnsEnd);
  removeFlows(controller, layout::firstPagesBegin, layout::firstPagesEnd);
  setText(controller.flows[layout::grandTotalFlow], layout::grandTotalCommand, grandTotalText(table));

  std::size_t insertAt = layout::firstPagesBegin;
  for (int world = 0; world < worldCount; ++world) {
    insertFlowCopy(controller, insertAt++,
                   firstPage(templates.firstPageFlow, table, world, worldFirstSlot[static_cast<std::size_t>(world)]));
  }
  // The template's flows 22 and 23 stay between the first pages and the rest.
  insertAt += layout::pageTurnsBegin - layout::firstPagesEnd;

  for (int world = 0; world < worldCount; ++world) {
    const auto& stages = table.stagesByWorld[static_cast<std::size_t>(world)];
    const std::int32_t firstSlot = worldFirstSlot[static_cast<std::size_t>(world)];
    if (world + 1 < worldCount) {
      insertFlowCopy(controller, insertAt++, nextWorld(templates.nextWorldFlow, world));
    }
    // One turn each way between page p and page p + 1, as long as page p + 1 has a stage.
    for (std::size_t page = 0; (page + 1) * layout::stagesPerPage < stages.size(); ++page) {
      insertFlowCopy(controller, insertAt++,
                     pageTurn(templates.nextPageFlow, PageTurn::next, stages, world, static_cast<std::int32_t>(page),
                              (page + 1) * layout::stagesPerPage, firstSlot));
    }
    for (std::size_t page = 0; (page + 1) * layout::stagesPerPage < stages.size(); ++page) {
      insertFlowCopy(controller, insertAt++,
                     pageTurn(templates.previousPageFlow, PageTurn::previous, stages, world,
                              static_cast<std::int32_t>(page + 1), page * layout::stagesPerPage, firstSlot));
    }
  }
}

}  // namespace stagegen
