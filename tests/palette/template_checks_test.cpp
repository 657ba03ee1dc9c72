#include "palette/template_checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "example_game.hpp"
#include "host/tool_error.hpp"
#include "palette/page_flows.hpp"
#include "palette/stage_characters.hpp"
#include "records/payload_layouts.hpp"
#include "support/expect_error.hpp"
#include "support/palette_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::exampleTemplates;
using fixtures::expectToolError;
using fixtures::fourStagesEach;
using fixtures::tableOf;

struct Inputs {
  Stage stage = example::templateStage();
  PaletteTemplates templates = exampleTemplates();
  StageInfoTable table = tableOf(fourStagesEach);
  bool tableFound = true;

  Character& controller() { return stage.palette.characters.elements[1]; }
  Flow& placementFlow() { return templates.stageCharacter.flows[0]; }
};

// A command of `number` with a fresh payload if the number has a layout.
Command commandOf(int number) { return Command(static_cast<Command::Number>(number)); }

// The least that generation addresses: every count at its minimum and the
// payloads written into as short as the values allow.
Inputs minimalInputs() {
  Inputs in;
  in.stage.palette.characters.elements.resize(216);
  in.stage.palette.characters.count = 216;
  in.controller().flows.resize(103);
  in.controller().flows[2].commands.resize(14);
  Character& stageCharacter = in.templates.stageCharacter;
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
  for (Flow* turn : {&in.templates.nextPageFlow, &in.templates.previousPageFlow}) {
    turn->conditions.resize(3);
    turn->commands.resize(12);
  }
  return in;
}

TEST(TemplateChecks, TheLeastThatGenerationAddressesPassesAndGenerates) {
  for (Inputs in : {Inputs{}, minimalInputs()}) {
    const std::size_t controllerFlows = in.controller().flows.size();
    ASSERT_NO_THROW(checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Normal, in.tableFound));
    const WorldFirstSlots worldFirstSlot =
        placeStageCharacters(in.stage, in.templates.stageCharacter, in.templates.defaultCharacter, in.table);
    rebuildPageFlows(in.stage, in.templates, in.table, worldFirstSlot);
    EXPECT_EQ(in.controller().flows.size(), controllerFlows - 94 + 19);
  }
}

TEST(TemplateChecks, ADeficientInputIsRejectedNamingItsFileAndWhatIsMissing) {
  struct Case {
    std::function<void(Inputs&)> spoil;
    std::string file;
    std::string problem;
    int status = 65;
  };
  const std::string stageFile = "Quilldor-1(生成用).stg4_1010";
  const std::string characterFile = "チュートリアルフォレスト.cha";
  const std::string firstPageFile = "進行_各ワールド1ページ目.flw";
  const std::string nextPageFile = "進行_次のページへ.flw";
  const std::string previousPageFile = "進行_前のページへ.flw";
  const Case cases[] = {
      // The template stage.
      {[](Inputs& in) { in.stage.palette.characters.elements.resize(215); }, stageFile,
       "パレットのキャラクターが 215 個しかありません（216 個以上必要です）。"},
      {[](Inputs& in) {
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
         in.table = tableOf({});
         in.tableFound = false;
       },
       "ステージ情報.csv", "入力ファイルが見つかりません", 66},
  };
  for (const Case& c : cases) {
    Inputs in;
    c.spoil(in);
    const std::string expectedStart = c.file + ": " + c.problem;
    expectToolError(
        [&] { checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Normal, in.tableFound); },
        static_cast<ExitStatus>(c.status), expectedStart);
  }
}

TEST(TemplateChecks, EveryWorldWithoutAFullFirstPageIsNamedWithItsMode) {
  Inputs in;
  in.table = tableOf({4, 3, 4, 4, 4, 4, 4, 4, 4, 0});
  const std::string message = expectToolError(
      [&] { checkPaletteInputs(in.stage, in.templates, in.table, PaletteVariant::Hard, in.tableFound); },
      ExitStatus::malformedInput, "ステージ情報.csv: ");
  EXPECT_EQ(message,
            "ステージ情報.csv: ハードのワールド 2 のステージが 3 個しかありません（各ワールドに 4 個以上必要です）。\n"
            "ステージ情報.csv: ハードのワールド 10 のステージが 0 個しかありません（各ワールドに 4 個以上必要です）。");
}

}  // namespace
}  // namespace stagegen
