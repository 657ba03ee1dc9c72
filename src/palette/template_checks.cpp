#include "palette/template_checks.hpp"

#include <string>

#include "codec/input_error.hpp"
#include "host/tool_error.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_layout.hpp"
#include "palette/stage_characters.hpp"

namespace stagegen {
namespace {

namespace layout = palette_layout;
namespace files = palette_files;

std::string number(std::size_t value) { return std::to_string(value); }

// Checks of one template record, with messages that name its file and the
// place inside it ("パレットのキャラクター 1、フロー 2、").
class RecordCheck {
 public:
  RecordCheck(std::string_view file, std::string place) : file_(file), place_(std::move(place)) {}

  const Flow& flowAt(const Character& character, std::size_t index) const {
    requireCount(character.flows.size(), index + 1, "フロー");
    return character.flows[index];
  }

  // The checks of the character's flow `index`.
  RecordCheck inFlow(std::size_t index) const { return RecordCheck(file_, place_ + "フロー " + number(index) + "、"); }

  void conditions(const Flow& flow, std::size_t required) const {
    requireCount(flow.conditions.size(), required, "条件");
  }

  void commands(const Flow& flow, std::size_t required) const {
    requireCount(flow.commands.size(), required, "コマンド");
  }

  // A command whose text generation replaces.
  void textCommand(const Flow& flow, std::size_t index) const {
    const CommandPayload& payload = payloadOf(flow, index);
    if (payload.layout().textKind != PayloadTextKind::text) {
      fail(place_ + "コマンド " + number(index) + " が文章を持つコマンド（番号 19）ではありません（番号 " +
           std::to_string(flow.commands[index].number()) + "）。");
    }
  }

  // A command into whose payload generation writes `width` bytes at `offset`.
  void valueCommand(const Flow& flow, std::size_t index, std::size_t offset, std::size_t width) const {
    const CommandPayload& payload = payloadOf(flow, index);
    if (!payload.fitsAt(offset, width)) {
      fail(place_ + "コマンド " + number(index) + "（番号 " + std::to_string(flow.commands[index].number()) +
           "）のデータが短すぎます（" + bytePlace(offset) + "に " + number(width) + " バイトの値を書き込めません）。");
    }
  }

  [[noreturn]] void fail(const std::string& problem) const { throw InputError::inFile(std::string(file_), problem); }

  void requireCount(std::size_t actual, std::size_t required, const char* element) const {
    if (actual < required) {
      fail(place_ + element + "が " + number(actual) + " 個しかありません（" + number(required) +
           " 個以上必要です）。");
    }
  }

 private:
  const CommandPayload& payloadOf(const Flow& flow, std::size_t index) const {
    commands(flow, index + 1);
    const Command& command = flow.commands[index];
    if (!command.payload()) {
      fail(place_ + "コマンド " + number(index) + " にデータがありません（番号 " + std::to_string(command.number()) +
           "）。");
    }
    return *command.payload();
  }

  std::string_view file_;
  std::string place_;
};

void checkStageCharacter(const Character& character) {
  const RecordCheck check(files::stageCharacter, "");
  check.requireCount(character.flows.size(), layout::markFlow + 1, "フロー");

  const Flow& placement = check.flowAt(character, layout::placementFlow);
  const RecordCheck inPlacement = check.inFlow(layout::placementFlow);
  inPlacement.commands(placement, layout::countSumCommand + 1);
  inPlacement.valueCommand(placement, layout::positionCommand, layout::columnOffset, 2);
  inPlacement.valueCommand(placement, layout::positionCommand, layout::rowOffset, 2);
  inPlacement.valueCommand(placement, layout::stageNumberCommand, layout::stageNumberOffset, 4);
  inPlacement.valueCommand(placement, layout::countSumCommand, layout::countSumOffset, 4);

  check.inFlow(layout::statisticsFlow).conditions(check.flowAt(character, layout::statisticsFlow), 2);
  check.inFlow(layout::markFlow).conditions(check.flowAt(character, layout::markFlow), 1);
}

void checkTemplateStage(std::size_t characterCount, const std::function<const Character&()>& pageController,
                        const StageInfoTable& table) {
  RecordCheck(files::templateStage, "")
      .requireCount(characterCount, requiredCharacterSlots(table), "パレットのキャラクター");

  const Character& controller = pageController();
  const RecordCheck check(files::templateStage, "パレットのキャラクター " + number(layout::pageControllerSlot) + "、");
  check.requireCount(controller.flows.size(), layout::pageTurnsEnd, "フロー");
  check.inFlow(layout::grandTotalFlow)
      .textCommand(check.flowAt(controller, layout::grandTotalFlow), layout::grandTotalCommand);
}

// The four text commands and four slot commands from `firstText` and
// `firstSlot`, and the command behind the slot commands that generation removes.
void checkPageFlow(std::string_view file, const Flow& flow, std::size_t conditionCount, std::size_t firstText,
                   std::size_t textCount, std::size_t firstSlot) {
  const RecordCheck check(file, "");
  check.conditions(flow, conditionCount);
  check.commands(flow, firstSlot + layout::stagesPerPage + 1);
  for (std::size_t command = firstText; command < firstText + textCount; ++command) {
    check.textCommand(flow, command);
  }
  for (std::size_t command = firstSlot; command < firstSlot + layout::stagesPerPage; ++command) {
    check.valueCommand(flow, command, layout::slotOffset, 2);
  }
}

// Every world that lacks a full first page, one line each.
void checkWorldSizes(const StageInfoTable& table, PaletteVariant variant, bool tableFound) {
  const std::string file(files::stageInfoTable);
  if (!tableFound) {
    throw ToolError(ExitStatus::missingInput,
                    file + ": 入力ファイルが見つかりません（各ワールドに " + number(layout::stagesPerPage) +
                        " 個以上のステージが必要です）。",
                    ErrorKind::missingFile);
  }
  const std::string mode = variant == PaletteVariant::Hard ? "ハード" : "ノーマル";
  std::string message;
  for (std::size_t world = 0; world < table.stagesByWorld.size(); ++world) {
    const std::size_t count = table.stagesByWorld[world].size();
    if (count < layout::stagesPerPage) {
      message += message.empty() ? "" : "\n";
      message += InputError::inFile(file,
                                    mode + "のワールド " + number(world + 1) + " のステージが " + number(count) +
                                        " 個しかありません（各ワールドに " + number(layout::stagesPerPage) +
                                        " 個以上必要です）。",
                                    ErrorKind::tableEntry)
                     .what();
    }
  }
  if (!message.empty()) {
    throw InputError::withMessage(file, message);
  }
}

}  // namespace

void checkPaletteInputs(const Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                        PaletteVariant variant, bool tableFound) {
  const auto& characters = stage.palette.characters.elements;
  checkPaletteInputs(
      characters.size(), [&characters]() -> const Character& { return characters[layout::pageControllerSlot]; },
      templates, table, variant, tableFound);
}

void checkPaletteInputs(std::size_t characterCount, const std::function<const Character&()>& pageController,
                        const PaletteTemplates& templates, const StageInfoTable& table, PaletteVariant variant,
                        bool tableFound) {
  checkWorldSizes(table, variant, tableFound);
  checkTemplateStage(characterCount, pageController, table);
  checkStageCharacter(templates.stageCharacter);
  checkPageFlow(files::firstPageFlow, templates.firstPageFlow, layout::worldCondition + 1, 0, 5,
                layout::firstPageSlotCommand);
  RecordCheck(files::nextWorldFlow, "").conditions(templates.nextWorldFlow, layout::pageCondition + 1);
  checkPageFlow(files::nextPageFlow, templates.nextPageFlow, layout::pageCondition + 1, layout::pageTurnTextCommand, 4,
                layout::pageTurnSlotCommand);
  checkPageFlow(files::previousPageFlow, templates.previousPageFlow, layout::pageCondition + 1,
                layout::pageTurnTextCommand, 4, layout::pageTurnSlotCommand);
}

}  // namespace stagegen
