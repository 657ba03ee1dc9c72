/*
 * Tests the checks that run before palette generation: inputs that generation can work on pass,
 * and deficient ones are refused with an error that names the file and what it lacks. The tests
 * start from a fresh Inputs, whose example stage, templates and table pass as they are, and shrink
 * or spoil parts of it. One table of cases spells out expected messages, while another test
 * derives its spoils from the edit lists in template_edits, so that a new edit of a known kind is
 * covered without a new case. Where generation itself runs, the checks come first, then
 * placeStageCharacters, whose slots rebuildPageFlows needs.
 */
#include "palette/template_checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/tool_error.hpp"
#include "example_game.hpp"
#include "palette/page_flows.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_edits.hpp"
#include "records/payload_layouts.hpp"
#include "support/expect_error.hpp"
#include "support/palette_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::exampleTemplates;
using fixtures::expectToolError;
using fixtures::fourStagesEach;
using fixtures::tableOf;

// The arguments of checkPaletteInputs, valid by default, so that a test changes just what it is
// about. Tests spoil their own instance; nothing is shared between cases.
struct Inputs {
  Stage stage = example::templateStage();
  PaletteTemplates templates = exampleTemplates();
  // Four stages in each world is the least the checks accept, and it needs no page turns.
  StageInfoTable table = tableOf(fourStagesEach);
  bool tableFound = true;

  // Both accessors return references into vectors. Call them again after resizing the vector they
  // point into, as a reference kept from before may dangle.
  Character& controller() { return stage.palette.characters.elements[1]; }
  Flow& placementFlow() { return templates.stageCharacter.flows[0]; }
};

// A command of `number` with a fresh payload if the number has a layout.
Command commandOf(int number) { return Command(static_cast<Command::Number>(number)); }

// The least that generation addresses: every count at its minimum and the
// payloads written into as short as the values allow.
Inputs minimalInputs() {
  Inputs in;
  // Slot 215 is the last one generation replaces, hence 216 characters. The ten worlds of four
  // stages would by themselves end at slot 111 (32 + 10 × 8 = 112), so here the fixed minimum
  // decides, not the table.
  in.stage.palette.characters.elements.resize(216);
  // The record keeps its count beside the vector; resizing the elements does not update it.
  in.stage.palette.characters.count = 216;
  // The highest flow that generation addresses here is 102. Flow 2 below needs command 13, the
  // text that is edited.
  in.controller().flows.resize(103);
  in.controller().flows[2].commands.resize(14);
  Character& stageCharacter = in.templates.stageCharacter;
  // Flows 0, 13 and 15 are edited, so 16 flows are the least; the conditions below are again one
  // more than the highest index used.
  stageCharacter.flows.resize(16);
  in.placementFlow().commands.resize(19);
  in.placementFlow().commands[0] = commandOf(27);   // 44-byte image: values at 38 and 42
  in.placementFlow().commands[1] = commandOf(2);    // 102-byte image: a value at 88
  in.placementFlow().commands[18] = commandOf(29);  // 78-byte image: a value at 72
  stageCharacter.flows[13].conditions.resize(2);
  stageCharacter.flows[15].conditions.resize(1);
  in.templates.firstPageFlow.conditions.resize(2);
  in.templates.firstPageFlow.commands.resize(10);
  in.templates.nextWorldFlow.conditions.resize(3);
  // The two page turns have the same needs: conditions up to index 2 and commands up to index 11.
  for (Flow* turn : {&in.templates.nextPageFlow, &in.templates.previousPageFlow}) {
    turn->conditions.resize(3);
    turn->commands.resize(12);
  }
  return in;
}

TEST(TemplateChecks, TheLeastThatGenerationAddressesPassesAndGenerates) {
  // The loop takes a copy, because generation below edits the stage in place.
  for (Inputs in : {Inputs{}, minimalInputs()}) {
    const std::size_t controllerFlows = in.controller().flows.size();
    ASSERT_NO_THROW(checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Normal, in.tableFound));
    // This has to come before the page flows are rebuilt: it decides where each world's characters
    // start, and the page flows refer to those slots.
    const WorldFirstSlots worldFirstSlot =
        placeStageCharacters(in.stage, in.templates.stageCharacter, in.templates.defaultCharacter, in.table);
    rebuildPageFlows(in.stage, in.templates, in.table, worldFirstSlot);
    // 94 old flows go and 19 new ones come; with four stages per world no page turns add to that.
    // The minimal controller thus goes from 103 flows to 103 - 94 + 19 = 28.
    EXPECT_EQ(in.controller().flows.size(), controllerFlows - 94 + 19);
  }
}

TEST(TemplateChecks, ADeficientInputIsRejectedNamingItsFileAndWhatIsMissing) {
  struct Case {
    std::function<void(Inputs&)> spoil;
    std::string file;
    std::string problem;
    // The status for malformed input, so that rows leave it out; just the row for a table that was
    // not found sets 66.
    int status = 65;
  };
  const std::string stageFile = "Quilldor-1(生成用).stg4_1010";
  const std::string characterFile = "チュートリアルフォレスト.cha";
  const std::string firstPageFile = "進行_各ワールド1ページ目.flw";
  const std::string nextPageFile = "進行_次のページへ.flw";
  const std::string previousPageFile = "進行_前のページへ.flw";
  // The first row shrinks the elements but not the stored count, and the message still says 215:
  // the check goes by the vector. Command 0 of the placement flow has two short payloads because
  // two values are written into it: number 1 already lacks room at byte 38, while number 9 has
  // room there but not at byte 42.
  const Case cases[] = {
      // The template stage.
      {[](Inputs& in) { in.stage.palette.characters.elements.resize(215); }, stageFile,
       "パレットのキャラクターが 215 個しかありません（216 個以上必要です）。"},
      {[](Inputs& in) {
         // Each world takes slots in multiples of 8: 185 stages take 192 and the nine worlds of 4
         // take 8 each. That makes 32 + 192 + 72 = 296 characters, more than the 224 of the
         // example stage.
         in.table = tableOf({185, 4, 4, 4, 4, 4, 4, 4, 4, 4});
       },
       stageFile, "パレットのキャラクターが 224 個しかありません（296 個以上必要です）。"},
      {[](Inputs& in) { in.controller().flows.resize(102); }, stageFile,
       "パレットのキャラクター 1、フローが 102 個しかありません（103 個以上必要です）。"},
      {[](Inputs& in) { in.controller().flows[2].commands.resize(13); }, stageFile,
       "パレットのキャラクター 1、フロー 2、コマンドが 13 個しかありません（14 個以上必要です）。"},
      {[](Inputs& in) { in.controller().flows[2].commands[13] = commandOf(17); }, stageFile,
       "パレットのキャラクター 1、フロー 2、コマンド 13 が文章を持つコマンド（番号 19）ではありません（番号 17）。"},
      {[](Inputs& in) { in.controller().flows[2].commands[13] = commandOf(3); }, stageFile,
       "パレットのキャラクター 1、フロー 2、コマンド 13 にデータがありません（番号 3）。"},
      // The stage character.
      {[](Inputs& in) { in.templates.stageCharacter.flows.resize(15); }, characterFile,
       "フローが 15 個しかありません（16 個以上必要です）。"},
      {[](Inputs& in) { in.placementFlow().commands.resize(18); }, characterFile,
       "フロー 0、コマンドが 18 個しかありません（19 個以上必要です）。"},
      {[](Inputs& in) { in.placementFlow().commands[0] = commandOf(1); }, characterFile,
       "フロー 0、コマンド 0（番号 1）のデータが短すぎます（先頭から 38 バイトの位置に 2 "
       "バイトの値を書き込めません）。"},
      {[](Inputs& in) { in.placementFlow().commands[0] = commandOf(9); }, characterFile,
       "フロー 0、コマンド 0（番号 9）のデータが短すぎます（先頭から 42 バイトの位置に 2 "
       "バイトの値を書き込めません）。"},
      {[](Inputs& in) { in.placementFlow().commands[1] = commandOf(17); }, characterFile,
       "フロー 0、コマンド 1（番号 17）のデータが短すぎます（先頭から 88 バイトの位置に 4 "
       "バイトの値を書き込めません）。"},
      {[](Inputs& in) { in.placementFlow().commands[1] = commandOf(3); }, characterFile,
       "フロー 0、コマンド 1 にデータがありません（番号 3）。"},
      {[](Inputs& in) { in.placementFlow().commands[18] = commandOf(16); }, characterFile,
       "フロー 0、コマンド 18（番号 16）のデータが短すぎます（先頭から 72 バイトの位置に 4 "
       "バイトの値を書き込めません）。"},
      {[](Inputs& in) { in.templates.stageCharacter.flows[13].conditions.resize(1); }, characterFile,
       "フロー 13、条件が 1 個しかありません（2 個以上必要です）。"},
      {[](Inputs& in) { in.templates.stageCharacter.flows[15].conditions.clear(); }, characterFile,
       "フロー 15、条件が 0 個しかありません（1 個以上必要です）。"},
      // The first page.
      {[](Inputs& in) { in.templates.firstPageFlow.conditions.resize(1); }, firstPageFile,
       "条件が 1 個しかありません（2 個以上必要です）。"},
      {[](Inputs& in) { in.templates.firstPageFlow.commands.resize(9); }, firstPageFile,
       "コマンドが 9 個しかありません（10 個以上必要です）。"},
      {[](Inputs& in) { in.templates.firstPageFlow.commands[4] = commandOf(22); }, firstPageFile,
       "コマンド 4 が文章を持つコマンド（番号 19）ではありません（番号 22）。"},
      {[](Inputs& in) { in.templates.firstPageFlow.commands[8] = commandOf(21); }, firstPageFile,
       "コマンド 8（番号 21）のデータが短すぎます（先頭から 126 バイトの位置に 2 バイトの値を書き込めません）。"},
      // The next world.
      {[](Inputs& in) { in.templates.nextWorldFlow.conditions.resize(2); }, "進行_次のワールドへ.flw",
       "条件が 2 個しかありません（3 個以上必要です）。"},
      // The page turns.
      {[](Inputs& in) { in.templates.nextPageFlow.commands.resize(11); }, nextPageFile,
       "コマンドが 11 個しかありません（12 個以上必要です）。"},
      {[](Inputs& in) { in.templates.nextPageFlow.conditions.resize(2); }, nextPageFile,
       "条件が 2 個しかありません（3 個以上必要です）。"},
      {[](Inputs& in) { in.templates.nextPageFlow.commands[6] = commandOf(2); }, nextPageFile,
       "コマンド 6 が文章を持つコマンド（番号 19）ではありません（番号 2）。"},
      {[](Inputs& in) { in.templates.previousPageFlow.commands.resize(11); }, previousPageFile,
       "コマンドが 11 個しかありません（12 個以上必要です）。"},
      {[](Inputs& in) { in.templates.previousPageFlow.conditions.resize(2); }, previousPageFile,
       "条件が 2 個しかありません（3 個以上必要です）。"},
      {[](Inputs& in) { in.templates.previousPageFlow.commands[10] = commandOf(20); }, previousPageFile,
       "コマンド 10（番号 20）のデータが短すぎます（先頭から 126 バイトの位置に 2 バイトの値を書き込めません）。"},
      // The stage information table.
      {[](Inputs& in) {
         in.table = tableOf({4, 4, 4, 4, 4, 3, 4, 4, 4, 4});
       },
       "ステージ情報.csv", "ノーマルのワールド 6 のステージが 3 個しかありません（各ワールドに 4 個以上必要です）。"},
      {[](Inputs& in) { in.table = tableOf({}); }, "ステージ情報.csv",
       "ノーマルのワールド 1 のステージが 0 個しかありません（各ワールドに 4 個以上必要です）。"},
      {[](Inputs& in) {
         // The same empty table as in the row before, but now because there was no file. The
         // missing file must be reported instead of worlds without stages.
         in.table = tableOf({});
         in.tableFound = false;
       },
       "ステージ情報.csv", "入力ファイルが見つかりません", 66},
  };
  // Just the start of the message is compared, since an input can have several problems: the empty
  // table lacks stages in other worlds besides world 1.
  for (const Case& c : cases) {
    Inputs in;
    c.spoil(in);
    const std::string expectedStart = c.file + ": " + c.problem;
    expectToolError(
        [&] { checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Normal, in.tableFound); },
        static_cast<ExitStatus>(c.status), expectedStart);
  }
}

// A way of spoiling a record so that it lacks what one of generation's edits
// needs, and the start of the problem that the checks then name.
template <class Record>
struct Spoil {
  std::function<void(Record&)> spoil;
  // Without file or place, which the callers put in front, and without the required count that
  // follows in the real message.
  std::string problem;
};

std::string number(std::size_t value) { return std::to_string(value); }

// Gives one spoil for each way in which a flow can lack what this edit needs, depending on the
// kind of edit.
std::vector<Spoil<Flow>> spoilsOf(const template_edits::FlowEdit& edit) {
  namespace edits = template_edits;
  // Cutting the flow to `count` commands removes the command with index `count`, so passing an
  // edit's own index takes away exactly the command it needs.
  const auto tooFewCommands = [](std::size_t count) {
    return Spoil<Flow>{[count](Flow& flow) { flow.commands.resize(count); },
                       "コマンドが " + number(count) + " 個しかありません"};
  };
  // Number 3 has no layout, so the command exists but carries no payload.
  const auto withoutPayload = [](std::size_t command) {
    return Spoil<Flow>{[command](Flow& flow) { flow.commands[command] = commandOf(3); },
                       "コマンド " + number(command) + " にデータがありません"};
  };
  // An edit of condition 1 leaves one condition, and the message must say that there is only 1.
  if (const auto* e = std::get_if<edits::ConditionEdit>(&edit)) {
    const std::size_t count = e->condition;
    return {{[count](Flow& flow) { flow.conditions.resize(count); }, "条件が " + number(count) + " 個しかありません"}};
  }
  // A text edit has a third way to fail: number 17 does have a payload, but not that of the text
  // command, number 19.
  if (const auto* e = std::get_if<edits::TextEdit>(&edit)) {
    const std::size_t command = e->command;
    return {tooFewCommands(command),
            withoutPayload(command),
            {[command](Flow& flow) { flow.commands[command] = commandOf(17); },
             "コマンド " + number(command) + " が文章を持つコマンド（番号 19）ではありません"}};
  }
  if (const auto* e = std::get_if<edits::PayloadEdit>(&edit)) {
    return {tooFewCommands(e->command), withoutPayload(e->command)};
  }
  // The last kind is taken without a test. If a new kind of edit gets no branch above, std::get
  // throws and the test fails instead of skipping it.
  const std::size_t first = std::get<edits::SlotCommandsEdit>(edit).firstCommand;
  // Four commands receive slots, yet the one behind them must exist too: with firstCommand 5, a
  // flow cut to 9 commands is refused although commands 5 to 8 are there. The loop then takes the
  // payload from each of the four.
  std::vector<Spoil<Flow>> spoils{tooFewCommands(first + 4)};
  for (std::size_t command = first; command < first + 4; ++command) {
    spoils.push_back(withoutPayload(command));
  }
  return spoils;
}

std::vector<Spoil<Character>> spoilsOf(const template_edits::CharacterEdit& edit) {
  namespace edits = template_edits;
  const auto tooFewFlows = [](std::size_t count) {
    return Spoil<Character>{[count](Character& character) { character.flows.resize(count); },
                            "フローが " + number(count) + " 個しかありません"};
  };
  // `end` is one past the last removed flow, so end - 1 flows lack just that last one: with an end
  // of 103, flow 102 is missing.
  if (const auto* removed = std::get_if<edits::RemovedFlows>(&edit)) {
    return {tooFewFlows(removed->end - 1)};
  }
  const edits::InFlow& inFlow = std::get<edits::InFlow>(edit);
  std::vector<Spoil<Character>> spoils{tooFewFlows(inFlow.flow)};
  const std::size_t flow = inFlow.flow;
  for (const Spoil<Flow>& inTheFlow : spoilsOf(inFlow.edit)) {
    // The function is copied and captured by value, because the returned spoils outlive the list
    // this loop runs over.
    const std::function<void(Flow&)> spoil = inTheFlow.spoil;
    // Builds the path from the outside in: for flow 2, the flow's problem gets "フロー 2、" in front,
    // as the checks print it.
    spoils.push_back(Spoil<Character>{[flow, spoil](Character& character) { spoil(character.flows[flow]); },
                                      "フロー " + number(flow) + "、" + inTheFlow.problem});
  }
  return spoils;
}

// Every place of generation's edits, taken from the template one at a time:
// the checks refuse each template with 65, naming its file and the record
// path of the place, so that generation never meets a template it cannot edit.
TEST(TemplateChecks, EveryPlaceThatGenerationEditsIsCheckedFirst) {
  namespace edits = template_edits;
  // A target fills either the flow pair or the character pair. The function left empty is not
  // called, because its list of edits is empty as well.
  struct Target {
    std::string fileAndPlace;
    std::function<void(Inputs&, const Spoil<Flow>&)> spoilFlow;
    std::span<const edits::FlowEdit> flowEdits;
    std::function<void(Inputs&, const Spoil<Character>&)> spoilCharacter;
    std::span<const edits::CharacterEdit> characterEdits;
  };
  // Turns a pointer to one of the template flows into a function that spoils that flow in
  // whichever Inputs it is given.
  const auto flowOf = [](Flow PaletteTemplates::*flow) {
    return [flow](Inputs& in, const Spoil<Flow>& spoil) { spoil.spoil(in.templates.*flow); };
  };
  const Target targets[] = {
      {"Quilldor-1(生成用).stg4_1010: パレットのキャラクター 1、",
       {},
       {},
       [](Inputs& in, const Spoil<Character>& spoil) { spoil.spoil(in.controller()); },
       edits::pageController},
      {"チュートリアルフォレスト.cha: ",
       {},
       {},
       [](Inputs& in, const Spoil<Character>& spoil) { spoil.spoil(in.templates.stageCharacter); },
       edits::stageCharacter},
      {"進行_各ワールド1ページ目.flw: ", flowOf(&PaletteTemplates::firstPageFlow), edits::firstPage, {}, {}},
      {"進行_次のワールドへ.flw: ", flowOf(&PaletteTemplates::nextWorldFlow), edits::nextWorld, {}, {}},
      {"進行_次のページへ.flw: ", flowOf(&PaletteTemplates::nextPageFlow), edits::nextPage, {}, {}},
      {"進行_前のページへ.flw: ", flowOf(&PaletteTemplates::previousPageFlow), edits::previousPage, {}, {}},
  };
  std::size_t spoilsTried = 0;
  // Builds new Inputs for each spoil, so that the refusal can come from this one place alone.
  const auto expectRefused = [&](const std::function<void(Inputs&)>& spoil, const std::string& expectedStart) {
    Inputs in;
    spoil(in);
    expectToolError(
        [&] { checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Normal, in.tableFound); },
        ExitStatus::malformedInput, expectedStart);
    ++spoilsTried;
  };
  for (const Target& target : targets) {
    for (const edits::FlowEdit& edit : target.flowEdits) {
      for (const Spoil<Flow>& spoil : spoilsOf(edit)) {
        expectRefused([&](Inputs& in) { target.spoilFlow(in, spoil); }, target.fileAndPlace + spoil.problem);
      }
    }
    for (const edits::CharacterEdit& edit : target.characterEdits) {
      for (const Spoil<Character>& spoil : spoilsOf(edit)) {
        expectRefused([&](Inputs& in) { target.spoilCharacter(in, spoil); }, target.fileAndPlace + spoil.problem);
      }
    }
  }
  // Guards against passing with nothing tested: with empty edit lists the loops above would not
  // run and no expectation would fail.
  EXPECT_GT(spoilsTried, 60U);
}

// Worlds 2 and 10 fall short, the last one with no stages at all. The checks do not stop at the
// first: both come in one error, a line each, and the variant passed in selects the word for the
// mode.
TEST(TemplateChecks, EveryWorldWithoutAFullFirstPageIsNamedWithItsMode) {
  Inputs in;
  in.table = tableOf({4, 3, 4, 4, 4, 4, 4, 4, 4, 0});
  const std::string message = expectToolError(
      [&] { checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Hard, in.tableFound); },
      ExitStatus::malformedInput, "ステージ情報.csv: ");
  // Compares the whole text, so that a further line or a world named wrongly would show, which the
  // comparison of the start cannot do.
  EXPECT_EQ(message,
            "ステージ情報.csv: ハードのワールド 2 のステージが 3 個しかありません（各ワールドに 4 個以上必要です）。\n"
            "ステージ情報.csv: ハードのワールド 10 のステージが 0 個しかありません（各ワールドに 4 個以上必要です）。");
}

}  // namespace
}  // namespace stagegen
