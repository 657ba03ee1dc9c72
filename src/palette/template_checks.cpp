/*
 * Walks the edit lists that generation later applies and checks each template record against them
 * without changing anything. World sizes are checked first, then the template stage, then the
 * stage character and the four page flows, and the first failing stage of this order ends the run
 * by an exception. For each record the lists are first reduced to the highest condition, command
 * or flow they address, and only once those counts hold are single commands looked into.
 * RecordCheck carries the file name and the place through these steps so that each message can
 * name both.
 */
#include "palette/template_checks.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_layout.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_edits.hpp"

namespace stagegen {
namespace {

namespace layout = palette_layout;
namespace files = palette_files;
namespace edits = template_edits;

std::string number(std::size_t value) { return std::to_string(value); }

// Checks of one template record, with messages that name its file and the
// place inside it ("パレットのキャラクター 1、フロー 2、").
class RecordCheck {
 public:
  // Only the place is owned; the file name is a view, so its characters must outlive this check
  // and the copies that inFlow makes from it.
  RecordCheck(std::string_view file, std::string place) : file_(file), place_(std::move(place)) {}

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
    // The test goes by the payload layout's text kind; the command's number serves only for the
    // message.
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

  // Never returns, which is why callers can go on to index or dereference right after a test that
  // ends here.
  [[noreturn]] void fail(const std::string& problem) const { throw InputError::inFile(std::string(file_), problem); }

  // A requirement of zero passes for an empty list too, as with the commands of the next-world
  // flow, whose edits address conditions only.
  void requireCount(std::size_t actual, std::size_t required, const char* element) const {
    if (actual < required) {
      fail(place_ + element + "が " + number(actual) + " 個しかありません（" + number(required) +
           " 個以上必要です）。");
    }
  }

 private:
  const CommandPayload& payloadOf(const Flow& flow, std::size_t index) const {
    // An index needs one element more than its value: command 13 needs 14 commands. This must come
    // before the indexing below, which checks no bounds itself.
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

// What generation needs of a flow that it edits with `flowEdits`: the
// conditions and commands that the edits address, the commands of the text
// layout where texts go, and payloads that hold the values written into them.
void checkFlowEdits(const RecordCheck& check, const Flow& flow, std::span<const edits::FlowEdit> flowEdits) {
  // The first pass only collects the largest need, so a short flow is reported once with the full
  // number it lacks, not edit by edit. For a world's first page the conditions come to 2 and the
  // commands to 10.
  std::size_t conditions = 0;
  std::size_t commands = 0;
  for (const edits::FlowEdit& edit : flowEdits) {
    // There is no catch-all lambda, so a new kind of FlowEdit does not compile until both visits
    // say what it needs.
    std::visit(edits::Overloaded{
                   [&](const edits::ConditionEdit& e) { conditions = std::max(conditions, e.condition + 1); },
                   [&](const edits::TextEdit& e) { commands = std::max(commands, e.command + 1); },
                   [&](const edits::PayloadEdit& e) { commands = std::max(commands, e.command + 1); },
                   // The command behind the four slot commands is removed.
                   [&](const edits::SlotCommandsEdit& e) {
                     // For a page turn, firstCommand 7 gives 7 + 4 + 1 = 12 commands: slot
                     // commands 7 to 10 and the removed command 11.
                     commands = std::max(commands, e.firstCommand + layout::stagesPerPage + 1);
                   },
               },
               edit);
  }
  check.conditions(flow, conditions);
  check.commands(flow, commands);
  for (const edits::FlowEdit& edit : flowEdits) {
    std::visit(edits::Overloaded{
                   [](const edits::ConditionEdit&) {},
                   [&](const edits::TextEdit& e) { check.textCommand(flow, e.command); },
                   [&](const edits::PayloadEdit& e) { check.valueCommand(flow, e.command, e.offset, e.width); },
                   [&](const edits::SlotCommandsEdit& e) {
                     // Only the four slot commands get a payload test, each for two bytes at
                     // offset 126. The fifth is removed and never written, so it is enough that it
                     // exists.
                     for (std::size_t command = e.firstCommand; command < e.firstCommand + layout::stagesPerPage;
                          ++command) {
                       check.valueCommand(flow, command, layout::slotOffset, 2);
                     }
                   },
               },
               edit);
  }
}

// The same for a character: the flows that the edits address or remove, then
// each edited flow in the order of the list.
void checkCharacterEdits(const RecordCheck& check, const Character& character,
                         std::span<const edits::CharacterEdit> characterEdits) {
  std::size_t flows = 0;
  // Holds each edited flow once, in order of first appearance; the stage character's seven edits
  // give 0, 13 and 15.
  std::vector<std::size_t> editedFlows;
  for (const edits::CharacterEdit& edit : characterEdits) {
    if (const auto* removed = std::get_if<edits::RemovedFlows>(&edit)) {
      // `end` lies one behind the last removed flow and so is already a count: the page
      // controller's range 24 to 103 asks for 103 flows, without the + 1 used below.
      flows = std::max(flows, removed->end);
    } else {
      const std::size_t flow = std::get<edits::InFlow>(edit).flow;
      flows = std::max(flows, flow + 1);
      if (std::find(editedFlows.begin(), editedFlows.end(), flow) == editedFlows.end()) {
        editedFlows.push_back(flow);
      }
    }
  }
  // Has to precede the loop, which indexes the flows unchecked.
  check.requireCount(character.flows.size(), flows, "フロー");
  for (const std::size_t flow : editedFlows) {
    // All edits of one flow are checked together, so the stage character's flow 0 is asked at once
    // for the 19 commands that its highest edit, command 18, needs.
    std::vector<edits::FlowEdit> flowEdits;
    for (const edits::CharacterEdit& edit : characterEdits) {
      const auto* inFlow = std::get_if<edits::InFlow>(&edit);
      if (inFlow != nullptr && inFlow->flow == flow) {
        flowEdits.push_back(inFlow->edit);
      }
    }
    checkFlowEdits(check.inFlow(flow), character.flows[flow], flowEdits);
  }
}

void checkTemplateStage(std::size_t characterCount, const std::function<const Character&()>& pageController,
                        const StageInfoTable& table) {
  RecordCheck(files::templateStage, "")
      .requireCount(characterCount, requiredCharacterSlots(table), "パレットのキャラクター");
  // Reached only if the count above held, since pageController() may read slot 1 when it is
  // called.
  checkCharacterEdits(
      RecordCheck(files::templateStage, "パレットのキャラクター " + number(layout::pageControllerSlot) + "、"),
      pageController(), edits::pageController);
}

// Every world that lacks a full first page, one line each.
void checkWorldSizes(const StageInfoTable& table, PaletteVariant variant, bool tableFound) {
  const std::string file(files::stageInfoTable);
  // A table that was not found gets the missingInput status and a single message, instead of one
  // line for each world.
  if (!tableFound) {
    throw ToolError(ExitStatus::missingInput,
                    file + ": 入力ファイルが見つかりません（各ワールドに " + number(layout::stagesPerPage) +
                        " 個以上のステージが必要です）。",
                    ErrorKind::missingFile);
  }
  // The variant only words the message; the counts come from the table as it was passed in.
  const std::string mode = variant == PaletteVariant::Hard ? "ハード" : "ノーマル";
  // Short worlds are gathered before anything is thrown: if worlds 2 and 5 have three stages each,
  // one error carries two lines, without a line break at the end.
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
  // The lambda puts off indexing slot 1 until the character count has been checked, so a stage
  // with too few characters ends in a message and not in a read past the end.
  checkPaletteInputs(
      characters.size(), [&characters]() -> const Character& { return characters[layout::pageControllerSlot]; },
      templates, table, variant, tableFound);
}

void checkPaletteInputs(std::size_t characterCount, const std::function<const Character&()>& pageController,
                        const PaletteTemplates& templates, const StageInfoTable& table, PaletteVariant variant,
                        bool tableFound) {
  // Comes first because the number of character slots that the template stage must hold is worked
  // out from this same table.
  checkWorldSizes(table, variant, tableFound);
  checkTemplateStage(characterCount, pageController, table);
  checkCharacterEdits(RecordCheck(files::stageCharacter, ""), templates.stageCharacter, edits::stageCharacter);
  checkFlowEdits(RecordCheck(files::firstPageFlow, ""), templates.firstPageFlow, edits::firstPage);
  checkFlowEdits(RecordCheck(files::nextWorldFlow, ""), templates.nextWorldFlow, edits::nextWorld);
  checkFlowEdits(RecordCheck(files::nextPageFlow, ""), templates.nextPageFlow, edits::nextPage);
  checkFlowEdits(RecordCheck(files::previousPageFlow, ""), templates.previousPageFlow, edits::previousPage);
}

}  // namespace stagegen
