#include "palette_folder.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "bench_stages.hpp"
#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "common/host_file.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_layout.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen::bench {
namespace {

namespace files = palette_files;
namespace layout = palette_layout;

// Layout 19 carries a text; layout 14 has the largest image, which holds
// every value generation writes.
constexpr int textCommandNumber = 19;
constexpr int valueCommandNumber = 14;

// The stages per world: enough for a page turn in every world, few enough for
// the 184 generated slots (blocks of 16 in ten worlds).
constexpr int stagesPerWorld = 9;

Command commandOf(testing::RandomStageGenerator& random, int number) {
  Command command = random.command();
  command.commandNumber = static_cast<std::int8_t>(number);
  command.payload = random.payload(number);
  return command;
}

void setCommands(testing::RandomStageGenerator& random, Flow& flow, std::size_t first, std::size_t count,
                 int number) {
  for (std::size_t index = first; index < first + count; ++index) {
    flow.commands[index] = commandOf(random, number);
  }
}

// A flow of `commandCount` random commands and `conditionCount` conditions.
Flow flowOf(testing::RandomStageGenerator& random, std::size_t conditionCount, std::size_t commandCount) {
  Flow flow = random.flow();
  flow.conditions.resize(conditionCount);
  for (FlowCondition& condition : flow.conditions) {
    condition = random.flowCondition();
  }
  flow.commands.resize(commandCount);
  for (Command& command : flow.commands) {
    command = random.command();
  }
  return flow;
}

// A page flow: text commands from `firstText`, then four slot commands and
// the one behind them.
Flow pageFlow(testing::RandomStageGenerator& random, std::size_t conditionCount, std::size_t firstText,
              std::size_t textCount, std::size_t firstSlot) {
  Flow flow = flowOf(random, conditionCount, firstSlot + layout::stagesPerPage + 3);
  setCommands(random, flow, firstText, textCount, textCommandNumber);
  setCommands(random, flow, firstSlot, layout::stagesPerPage + 1, valueCommandNumber);
  return flow;
}

Character stageCharacter(testing::RandomStageGenerator& random) {
  Character character = largeCharacter(random);
  character.flows.resize(std::max<std::size_t>(character.flows.size(), layout::markFlow + 1));
  Flow& placement = character.flows[layout::placementFlow];
  placement = flowOf(random, 2, layout::countSumCommand + 3);
  setCommands(random, placement, layout::positionCommand, 1, valueCommandNumber);
  setCommands(random, placement, layout::stageNumberCommand, 1, valueCommandNumber);
  setCommands(random, placement, layout::countSumCommand, 1, valueCommandNumber);
  character.flows[layout::statisticsFlow] = flowOf(random, 2, 12);
  character.flows[layout::markFlow] = flowOf(random, 1, 12);
  return character;
}

Character pageController(testing::RandomStageGenerator& random) {
  Character controller = largeCharacter(random);
  controller.flows.resize(layout::pageTurnsEnd + 8);
  for (Flow& flow : controller.flows) {
    flow = flowOf(random, 3, 10 + random.upTo(30));
  }
  Flow& grandTotal = controller.flows[layout::grandTotalFlow];
  grandTotal.commands.resize(std::max<std::size_t>(grandTotal.commands.size(), layout::grandTotalCommand + 1));
  setCommands(random, grandTotal, layout::grandTotalCommand, 1, textCommandNumber);
  return controller;
}

// The table: stagesPerWorld stages in each world, both modes named.
std::string stageTable() {
  std::vector<std::string> lines;
  int stageNumber = 1;
  for (int world = 1; world <= worldCount; ++world) {
    for (int stage = 0; stage < stagesPerWorld; ++stage, ++stageNumber) {
      testing::StageRow row;
      row.stageNumber = stageNumber;
      row.world = world;
      row.normalName = "\x83\x58\x83\x65\x81\x5B\x83\x57" + std::to_string(stageNumber);  // ステージ
      row.hardName = "\x8B\x53" + row.normalName;                                        // 鬼
      row.normalCounts = {stage % 3, 0, stage % 2, 1, 0, stage};
      row.hardCounts = {stage, 1, 2, 0, stage % 4, 3};
      lines.push_back(testing::csvLine(row));
    }
  }
  return testing::stageInfoCsv(lines, "\r\n");
}

std::size_t writeInput(const std::filesystem::path& folder, std::string_view name, ByteSpan contents) {
  writeNewFile(folder / hostPath(name), contents);
  return contents.size();
}

}  // namespace

std::size_t writePaletteFolder(const std::filesystem::path& folder, std::size_t templateStageBytes) {
  testing::RandomStageGenerator random(4242, largeRecordShape());
  Stage stage = largeStage(4243, 0);
  auto& characters = stage.palette.characters.elements;
  characters.clear();
  characters.push_back(largeCharacter(random));
  characters.push_back(pageController(random));
  growPalette(stage, random, layout::filledSlotEnd, templateStageBytes);

  std::size_t inputBytes = writeInput(folder, files::templateStage, writeStageFile(stage));
  inputBytes += writeInput(folder, files::defaultCharacter, writeCharacterFile(largeCharacter(random)));
  inputBytes += writeInput(folder, files::stageCharacter, writeCharacterFile(stageCharacter(random)));
  const std::string table = stageTable();
  inputBytes += writeInput(folder, files::stageInfoTable,
                           ByteSpan(reinterpret_cast<const Byte*>(table.data()), table.size()));
  inputBytes += writeInput(folder, files::firstPageFlow,
                           writeFlowFile(pageFlow(random, layout::worldCondition + 1, 0, 5,
                                                  layout::firstPageSlotCommand)));
  inputBytes +=
      writeInput(folder, files::nextWorldFlow, writeFlowFile(flowOf(random, layout::pageCondition + 1, 12)));
  inputBytes += writeInput(folder, files::nextPageFlow,
                           writeFlowFile(pageFlow(random, layout::pageCondition + 1, layout::pageTurnTextCommand, 4,
                                                  layout::pageTurnSlotCommand)));
  inputBytes += writeInput(folder, files::previousPageFlow,
                           writeFlowFile(pageFlow(random, layout::pageCondition + 1, layout::pageTurnTextCommand, 4,
                                                  layout::pageTurnSlotCommand)));
  return inputBytes;
}

}  // namespace stagegen::bench
