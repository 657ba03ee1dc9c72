#include "palette/page_flows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette/page_texts.hpp"
#include "support/palette_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::exampleTemplates;
using fixtures::fourStagesEach;
using fixtures::stageWithMarkedSlots;
using fixtures::tableOf;
using fixtures::WorldSizes;

// Slots of the worlds' first stages, apart from where placement would put
// them, so that every slot number written is seen to come from here.
constexpr WorldFirstSlots someFirstSlots{40, 60, 80, 100, 120, 140, 160, 180, 200, 220};

// A page controller rebuilt from the example templates.
struct Rebuild {
  explicit Rebuild(const WorldSizes& sizes) : table(tableOf(sizes)) {
    rebuildPageFlows(stage, templates, table, someFirstSlots);
  }
  const std::vector<Flow>& flows() const { return stage.palette.characters.elements[1].flows; }
  const Flow& templateFlow(std::size_t index) const { return original.palette.characters.elements[1].flows[index]; }

  PaletteTemplates templates = exampleTemplates();
  StageInfoTable table;
  const Stage original = stageWithMarkedSlots();
  Stage stage = original;
};

// The expected generated flows, each made from its template by the edits
// that its kind lists.
class ExpectedFlows {
 public:
  explicit ExpectedFlows(const Rebuild& r) : r_(r) {}

  Flow firstPage(std::size_t world) const {
    Flow flow = r_.templates.firstPageFlow;
    flow.conditions[1].value = static_cast<std::int32_t>(world + 1);
    const PageStages page = stages(world, 0, 4);
    setTexts(flow, 0,
             {stageEntriesText(page), stageMarksText(page), blankRowsText(4), separatorRowsText(4),
              worldTotalText(r_.table, static_cast<int>(world))});
    setSlots(flow, 5, world, 0, 4);
    eraseCommands(flow, 9, 10);
    return flow;
  }

  Flow nextWorld(std::size_t world) const {
    Flow flow = r_.templates.nextWorldFlow;
    flow.conditions[1].value = static_cast<std::int32_t>(world + 1);
    flow.conditions[2].variable = static_cast<std::int16_t>(301 + world);
    return flow;
  }

  // The turn from page `fromPage` to the page of `count` stages from `first`.
  Flow nextPage(std::size_t world, std::int32_t fromPage, std::size_t first, std::size_t count) const {
    Flow flow = r_.templates.nextPageFlow;
    flow.conditions[1].value = static_cast<std::int32_t>(world + 1);
    flow.conditions[2].value = fromPage;
    const PageStages page = stages(world, first, count);
    setTexts(flow, 3, {stageEntriesText(page), blankRowsText(count), stageMarksText(page), separatorRowsText(count)});
    setSlots(flow, 7, world, first, count);
    eraseCommands(flow, 7 + count, 12);
    return flow;
  }

  // The turn from page `fromPage` back to the full page from `first`.
  Flow previousPage(std::size_t world, std::int32_t fromPage, std::size_t first) const {
    Flow flow = r_.templates.previousPageFlow;
    flow.conditions[1].value = static_cast<std::int32_t>(world + 1);
    flow.conditions[2].value = fromPage;
    const PageStages page = stages(world, first, 4);
    setTexts(flow, 3, {stageEntriesText(page), stageMarksText(page), blankRowsText(4), separatorRowsText(4)});
    setSlots(flow, 7, world, first, 4);
    eraseCommands(flow, 11, 12);
    return flow;
  }

  // The page controller's own flow `index`, flow 2 with the grand total.
  Flow kept(std::size_t index) const {
    Flow flow = r_.templateFlow(index);
    if (index == 2) {
      flow.commands[13].payload()->setText(grandTotalText(r_.table));
    }
    return flow;
  }

 private:
  PageStages stages(std::size_t world, std::size_t first, std::size_t count) const {
    return PageStages(r_.table.stagesByWorld[world]).subspan(first, count);
  }

  static void setTexts(Flow& flow, std::size_t firstCommand, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      flow.commands[firstCommand + i].payload()->setText(texts[i]);
    }
  }

  static void setSlots(Flow& flow, std::size_t firstCommand, std::size_t world, std::size_t firstStage,
                       std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      flow.commands[firstCommand + i].payload()->setInt16At(
          126, static_cast<std::int16_t>(someFirstSlots[world] + static_cast<std::int32_t>(firstStage + i)));
    }
  }

  static void eraseCommands(Flow& flow, std::size_t first, std::size_t last) {
    const auto begin = flow.commands.begin();
    flow.commands.erase(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(last));
  }

  const Rebuild& r_;
};

void expectFlows(const std::vector<Flow>& actual, const std::vector<Flow>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].wordA, expected[i].wordA) << "kind of flow " << i;
    EXPECT_EQ(actual[i], expected[i]) << "flow " << i;
  }
}

TEST(PageFlows, WorldsOfFourFiveEightAndNineStagesInTheirOrder) {
  const Rebuild r({4, 5, 8, 9, 4, 4, 4, 4, 4, 5});
  const ExpectedFlows e(r);
  std::vector<Flow> expected;
  for (std::size_t index = 0; index < 7; ++index) {
    expected.push_back(e.kept(index));
  }
  for (std::size_t world = 0; world < 10; ++world) {
    expected.push_back(e.firstPage(world));
  }
  // clang-format off
  // Per world: its next world, its next pages, its previous pages.
  const std::vector<Flow> rest = {
      e.kept(22), e.kept(23),
      // World 1, 4 stages: no page turn.
      e.nextWorld(0),
      // World 2, 5 stages: one turn, to stage 4 alone and back.
      e.nextWorld(1), e.nextPage(1, 0, 4, 1), e.previousPage(1, 1, 0),
      // World 3, 8 stages: one turn between full pages.
      e.nextWorld(2), e.nextPage(2, 0, 4, 4), e.previousPage(2, 1, 0),
      // World 4, 9 stages: two turns each way.
      e.nextWorld(3), e.nextPage(3, 0, 4, 4), e.nextPage(3, 1, 8, 1), e.previousPage(3, 1, 0), e.previousPage(3, 2, 4),
      e.nextWorld(4), e.nextWorld(5), e.nextWorld(6), e.nextWorld(7), e.nextWorld(8),
      // World 10, 5 stages: page turns but no next world.
      e.nextPage(9, 0, 4, 1), e.previousPage(9, 1, 0),
  };
  // clang-format on
  expected.insert(expected.end(), rest.begin(), rest.end());
  for (std::size_t index = 103; index < 110; ++index) {
    expected.push_back(e.kept(index));
  }
  expectFlows(r.flows(), expected);
}

TEST(PageFlows, PageTurnsKeepOnlyTheSlotCommandsOfTheirStages) {
  // Commands are marked 100 × template mark + their index in the template.
  const Rebuild r({4, 5, 8, 9, 4, 4, 4, 4, 4, 4});
  const auto marksOf = [](const Flow& flow) {
    std::vector<std::int32_t> marks;
    for (const Command& command : flow.commands) {
      marks.push_back(command.headValue);
    }
    return marks;
  };
  const auto slotOf = [](const Flow& flow, std::size_t command) {
    return flow.commands[command].payload()->int16At(126);
  };
  using Marks = std::vector<std::int32_t>;

  // World 2, 5 stages: the next page shows stage 4 alone.
  const Flow& nextOfFive = r.flows()[21];
  EXPECT_EQ(marksOf(nextOfFive), (Marks{7200, 7201, 7202, 7203, 7204, 7205, 7206, 7207, 7212}));
  EXPECT_EQ(slotOf(nextOfFive, 7), 64);
  const Flow& previousOfFive = r.flows()[22];
  EXPECT_EQ(marksOf(previousOfFive), (Marks{7300, 7301, 7302, 7303, 7304, 7305, 7306, 7307, 7308, 7309, 7310, 7312}));
  EXPECT_EQ(previousOfFive.conditions[2].value, 1);
  // World 3, 8 stages: a full next page.
  const Flow& nextOfEight = r.flows()[24];
  EXPECT_EQ(marksOf(nextOfEight), (Marks{7200, 7201, 7202, 7203, 7204, 7205, 7206, 7207, 7208, 7209, 7210, 7212}));
  EXPECT_EQ(slotOf(nextOfEight, 10), 87);
  // World 4, 9 stages: the second next page shows stage 8 alone.
  const Flow& secondNextOfNine = r.flows()[28];
  EXPECT_EQ(secondNextOfNine.conditions[2].value, 1);
  EXPECT_EQ(marksOf(secondNextOfNine).size(), 9U);
  EXPECT_EQ(slotOf(secondNextOfNine, 7), 108);
  // First pages keep slot commands 5 to 8 and drop command 9.
  const Flow& thirdFirstPage = r.flows()[9];
  EXPECT_EQ(thirdFirstPage.conditions[1].value, 3);
  EXPECT_EQ(marksOf(thirdFirstPage), (Marks{7000, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7010}));
  EXPECT_EQ(slotOf(thirdFirstPage, 5), 80);
  EXPECT_EQ(slotOf(thirdFirstPage, 8), 83);
  EXPECT_EQ(r.flows()[19].conditions[2].variable, 301);
}

TEST(PageFlows, TheControllerEndsWithItsOwnFlowsLess94Plus19AndTwoPerPageTurn) {
  struct Case {
    WorldSizes sizes;
    std::size_t controllerFlows;
    std::size_t expected;
  };
  const Case cases[] = {
      {fourStagesEach, 110, 110 - 94 + 19},
      {fourStagesEach, 103, 103 - 94 + 19},  // nothing behind the generated flows
      {{4, 5, 8, 9, 4, 4, 4, 4, 4, 5}, 110, 110 - 94 + 19 + 2 * 5},
      {{13, 4, 4, 4, 4, 4, 4, 4, 4, 17}, 110, 110 - 94 + 19 + 2 * (3 + 4)},
  };
  for (const Case& c : cases) {
    Stage stage = stageWithMarkedSlots();
    auto& flows = stage.palette.characters.elements[1].flows;
    flows.resize(c.controllerFlows);
    const std::vector<Flow> ownFlowsBehind(flows.begin() + 103, flows.end());
    rebuildPageFlows(stage, exampleTemplates(), tableOf(c.sizes), someFirstSlots);
    ASSERT_EQ(flows.size(), c.expected) << "world 1 of " << c.sizes[0] << ", " << c.controllerFlows << " flows";
    EXPECT_EQ(std::vector<Flow>(flows.end() - static_cast<std::ptrdiff_t>(ownFlowsBehind.size()), flows.end()),
              ownFlowsBehind);
  }
}

TEST(PageFlows, NothingButThePageControllersFlowsChanges) {
  const Rebuild r({4, 5, 8, 9, 4, 4, 4, 4, 4, 5});
  Stage restored = r.stage;
  restored.palette.characters.elements[1].flows = r.original.palette.characters.elements[1].flows;
  EXPECT_EQ(restored, r.original);
}

}  // namespace
}  // namespace stagegen
