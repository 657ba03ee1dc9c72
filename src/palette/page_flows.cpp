/*
 * Rebuilds a page controller's flow list from template flows. The controller's own edits come
 * first, because the insert positions count on the generated ranges having been emptied. Then come
 * the first pages, and behind two kept template flows the moves between worlds and pages. An
 * inserted flow is a copy of its template, changed by an edit list that asks the callbacks from
 * pageValues for its numbers and texts. The first slots passed in must come from placing the same
 * table's stages, since slot numbers are worked out from them.
 */
#include "palette/page_flows.hpp"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "palette/page_texts.hpp"
#include "palette/palette_layout.hpp"
#include "palette/template_edits.hpp"
#include "palette/variable_numbers.hpp"

namespace stagegen {
namespace {

namespace layout = palette_layout;
namespace edits = template_edits;
using edits::Text;
using edits::Value;

// The stages of the page that begins with stage `first` of the world.
PageStages pageOf(const std::vector<StageInfo>& stages, std::size_t first) {
  // `first` must not exceed the number of stages, or the unsigned subtraction wraps round. With 6
  // stages, first 4 gives min(4, 2) = 2 stages; an empty world with first 0 gives an empty page.
  const std::size_t count = std::min(layout::stagesPerPage, stages.size() - first);
  return PageStages(stages).subspan(first, count);
}

// What the flows of `page` of world `world` show, starting from page
// `fromPage`, and where its stages' characters begin.
edits::EditValues pageValues(const StageInfoTable& table, int world, std::int32_t fromPage, PageStages page,
                             std::int32_t firstSlot) {
  edits::EditValues values;
  values.number = [world, fromPage](Value value) -> std::int32_t {
    switch (value) {
      case Value::world:
        return world + 1;
      case Value::fromPage:
        return fromPage;
      case Value::worldProgressVariable:
        return worldProgressVariable(world);
      default:
        // Value also names what the stage characters' edits ask for, such as a column, so an edit
        // list used with the wrong values ends here.
        throw std::logic_error("a page flow has no such value");
    }
  };
  // Holds a reference to the table and a span into its stages, so the values must be used while
  // the table is alive and unchanged.
  values.text = [&table, world, page](Text text) -> std::string {
    switch (text) {
      case Text::stageEntries:
        return stageEntriesText(page);
      case Text::stageMarks:
        return stageMarksText(page);
      case Text::blankRows:
        return blankRowsText(page.size());
      case Text::separatorRows:
        return separatorRowsText(page.size());
      case Text::worldTotal:
        return worldTotalText(table, world);
      case Text::grandTotal:
        return grandTotalText(table);
    }
    throw std::logic_error("no such page text");
  };
  values.firstSlot = firstSlot;
  values.stageCount = page.size();
  return values;
}

// The edits go to a copy because one template serves several worlds and pages.
Flow edited(const Flow& flowTemplate, std::span<const edits::FlowEdit> flowEdits, const edits::EditValues& values) {
  Flow flow = flowTemplate;
  edits::applyEdits(flow, flowEdits, values);
  return flow;
}

Flow firstPage(const Flow& flowTemplate, const StageInfoTable& table, int world, std::int32_t firstSlot) {
  const PageStages page = pageOf(table.stagesByWorld[static_cast<std::size_t>(world)], 0);
  return edited(flowTemplate, edits::firstPage, pageValues(table, world, 0, page, firstSlot));
}

// This flow lists no stages, so it passes an empty page and slot 0.
Flow nextWorld(const Flow& flowTemplate, const StageInfoTable& table, int world) {
  return edited(flowTemplate, edits::nextWorld, pageValues(table, world, 0, {}, 0));
}

// A page turn starting on page `fromPage` and showing the page of `first`.
Flow pageTurn(const Flow& flowTemplate, std::span<const edits::FlowEdit> turnEdits, const StageInfoTable& table,
              int world, std::int32_t fromPage, std::size_t first, std::int32_t worldFirstSlot) {
  const PageStages page = pageOf(table.stagesByWorld[static_cast<std::size_t>(world)], first);
  // A world's stages lie in consecutive slots, so the page's first slot is the world's plus the
  // stage index: a world starting at slot 40 has its second page at 40 + 4 = 44.
  return edited(flowTemplate, turnEdits,
                pageValues(table, world, fromPage, page, worldFirstSlot + static_cast<std::int32_t>(first)));
}

}  // namespace

void rebuildPageFlows(Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot) {
  rebuildPageFlows(stage.palette.characters.elements[layout::pageControllerSlot], templates, table, worldFirstSlot);
}

void rebuildPageFlows(Character& controller, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot) {
  edits::applyEdits(controller, edits::pageController, pageValues(table, 0, 0, {}, 0));

  // With ten worlds the first pages take positions 7 to 16, which pushes the two kept flows to 17
  // and 18. Adding 24 - 22 = 2 to insertAt then moves it from 17 to 19, just behind them.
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
    // The last world has no successor; insertAt stays put, so its page turns follow without a gap.
    if (world + 1 < worldCount) {
      insertFlowCopy(controller, insertAt++, nextWorld(templates.nextWorldFlow, table, world));
    }
    // One turn each way between page p and page p + 1, as long as page p + 1 has a stage.
    for (std::size_t page = 0; (page + 1) * layout::stagesPerPage < stages.size(); ++page) {
      // With 9 stages the loop runs for pages 0 and 1, showing the stages from index 4 and from
      // index 8. With exactly 8 it runs once, since 8 < 8 fails.
      insertFlowCopy(controller, insertAt++,
                     pageTurn(templates.nextPageFlow, edits::nextPage, table, world, static_cast<std::int32_t>(page),
                              (page + 1) * layout::stagesPerPage, firstSlot));
    }
    // The same bounds give as many turns back, but starting from page p + 1 and showing page p:
    // with 9 stages, from page 1 to index 0 and from page 2 to index 4.
    for (std::size_t page = 0; (page + 1) * layout::stagesPerPage < stages.size(); ++page) {
      insertFlowCopy(controller, insertAt++,
                     pageTurn(templates.previousPageFlow, edits::previousPage, table, world,
                              static_cast<std::int32_t>(page + 1), page * layout::stagesPerPage, firstSlot));
    }
  }
}

}  // namespace stagegen
