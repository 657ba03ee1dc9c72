/*
 * Runs the stagedoc program as a child process and checks its exit status, its two output streams
 * and the files it leaves. Tests put their inputs in a temporary folder that is also the program's
 * working folder, so the arguments are bare file names. Status 0 is success, 1 means that diff
 * found differences, 64 a command line it does not take, 65 malformed input, 66 a missing input
 * and 73 an output that cannot be written. Expected messages pass through redirectedOutputOf,
 * while dumped JSON is compared as UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chara/character.hpp"
#include "codec/little_endian.hpp"
#include "codec/record_file.hpp"
#include "stagedoc_runner.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"
#include "worldmap/world_map.hpp"

namespace stagegen {
namespace {

using fixtures::redirectedOutputOf;
using fixtures::runStagedoc;
using fixtures::TemporaryFolder;

// The name is given as the raw code page 932 bytes of the record. The one flow keeps its default
// values, so two results differ only through their names.
ByteBuffer characterBytes(const std::string& name) {
  Character character;
  character.name = name;
  character.flows.resize(1);
  return writeRecordFile(character);
}

std::string textOf(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(StagedocProgramTest, TellsItsVersionAndHowToUseIt) {
  const TemporaryFolder folder;
  const auto version = runStagedoc({"--version"}, folder.path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.standardOutput, redirectedOutputOf("stagedoc " STAGEGEN_VERSION "\n"));
  const auto help = runStagedoc({"--help"}, folder.path());
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* command : {"dump", "build", "diff", "texts", "例:"}) {
    EXPECT_NE(help.standardOutput.find(redirectedOutputOf(command)), std::string::npos) << command;
  }
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;
};

TEST(StagedocProgramTest, RefusesACommandLineItDoesNotTake) {
  const TemporaryFolder folder;
  // Only a.bin is written. The cases that name a.cha or b.flw still expect 64 and not the 66 of a
  // missing file, so these refusals must not depend on opening the files.
  folder.write("a.bin", characterBytes("A"));
  const std::string help = " (stagedoc --help で使い方を示します)";
  const std::vector<UsageCase> cases = {
      {{}, "stagedoc: コマンド (dump、build、diff、texts) がありません" + help},
      {{"show", "a.cha"}, "stagedoc: コマンド \"show\" はありません。コマンドは dump、build、diff、texts です" + help},
      {{"dump"}, "stagedoc: dump には ファイルを 1 つ を指定します" + help},
      {{"dump", "--format", "map", "a.bin"},
       "stagedoc: 形式 \"map\" はありません。形式は stage|character|flow|worldmap|stageevent です" + help},
      {{"dump", "--pretty", "a.cha"}, "stagedoc: dump にはオプション \"--pretty\" はありません" + help},
      {{"dump", "a.bin"},
       "a.bin: 名前から形式がわかりません。--format stage|character|flow|worldmap|stageevent で指定してください。"},
      {{"diff", "a.cha", "b.flw"}, "a.cha (character) と b.flw (flow) は形式が違うので比べられません。"},
  };
  for (const UsageCase& testCase : cases) {
    const auto result = runStagedoc(testCase.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 64) << testCase.message;
    EXPECT_EQ(result.standardError, redirectedOutputOf(testCase.message + "\n"));
    EXPECT_EQ(result.standardOutput, "");
  }
}

TEST(StagedocProgramTest, DumpsToStandardOutputOrAFileAndBuildsTheSameBytesBack) {
  const TemporaryFolder folder;
  const ByteBuffer bytes = characterBytes("\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b");  // "プレイヤー"
  folder.write("デフォルト.cha", bytes);
  const auto dumped = runStagedoc({"dump", "デフォルト.cha"}, folder.path());
  ASSERT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  EXPECT_EQ(dumped.standardError, "");
  // UTF-8 on every platform, with the line ends of the JSON text.
  EXPECT_NE(dumped.standardOutput.find("{\n  \"format\": \"character\",\n"), std::string::npos);
  EXPECT_NE(dumped.standardOutput.find("\"name\": \"プレイヤー\""), std::string::npos);

  ASSERT_EQ(runStagedoc({"dump", "デフォルト.cha", "-o", "デフォルト.json"}, folder.path()).exitStatus, 0);
  // The file written with -o must hold the same text that the run without it printed.
  EXPECT_EQ(textOf(folder.read("デフォルト.json")), dumped.standardOutput);
  const auto built = runStagedoc({"build", "--format", "character", "デフォルト.json", "出力.cha"}, folder.path());
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
  EXPECT_EQ(folder.read("出力.cha"), bytes);
}

TEST(StagedocProgramTest, TakesTheFormatFromTheName) {
  const TemporaryFolder folder;
  struct NameCase {
    std::string name;
    ByteBuffer bytes;
    std::string format;
  };
  // Two of the names end in .dat but give different formats, so more than the extension counts,
  // and x.FLW shows that an extension in capitals is taken too.
  const std::vector<NameCase> cases = {
      {"ステージイベント.dat", writeRecordFile(StageEvent{}), "stageevent"},
      {"WorldMap(生成用).dat", writeRecordFile(WorldMap{}), "worldmap"},
      {"x.FLW", writeRecordFile(Flow{}), "flow"},
      {"Quilldor-1.stg4_1010", writeRecordFile(Stage{}), "stage"},
      {"a.cha", characterBytes("A"), "character"},
  };
  for (const auto& [name, bytes, format] : cases) {
    folder.write(name, bytes);
    const auto result = runStagedoc({"dump", name}, folder.path());
    EXPECT_NE(result.standardOutput.find("\"format\": \"" + format + "\""), std::string::npos) << name;
  }
}

TEST(StagedocProgramTest, DumpFailsAsTheToolsDoOnMissingAndMalformedFiles) {
  const TemporaryFolder folder;
  Character character;
  character.flows.resize(1);
  // Losing the last 3 bytes of the file cuts into this command, which is why the message has to
  // name flow 0, command 0.
  character.flows[0].commands = {Command(1)};
  ByteBuffer truncated = writeRecordFile(character);
  truncated.resize(truncated.size() - 3);
  folder.write("短い.cha", truncated);
  const auto missing = runStagedoc({"dump", "ない.flw"}, folder.path());
  EXPECT_EQ(missing.exitStatus, 66);
  // With position 0, rfind can match only at the start, so a result of 0 means that the message
  // begins with the file's name. What follows the name is left open.
  EXPECT_EQ(missing.standardError.rfind(redirectedOutputOf("ない.flw: "), 0), 0u) << missing.standardError;
  const auto malformed = runStagedoc({"dump", "短い.cha"}, folder.path());
  EXPECT_EQ(malformed.exitStatus, 65);
  EXPECT_EQ(malformed.standardError.rfind(redirectedOutputOf("短い.cha: "), 0), 0u);
  EXPECT_NE(malformed.standardError.find(redirectedOutputOf("先頭から ")), std::string::npos);
  EXPECT_NE(malformed.standardError.find(redirectedOutputOf("フロー 0、コマンド 0")), std::string::npos);
  EXPECT_EQ(malformed.standardOutput, "");
  // Nothing of a malformed file is shown or written, whichever way it goes.
  const auto toFile = runStagedoc({"dump", "短い.cha", "-o", "短い.json"}, folder.path());
  EXPECT_EQ(toFile.exitStatus, 65);
  EXPECT_EQ(toFile.standardError, malformed.standardError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"短い.cha"});
  const auto texts = runStagedoc({"texts", "短い.cha"}, folder.path());
  EXPECT_EQ(texts.exitStatus, 65);
  EXPECT_EQ(texts.standardError, malformed.standardError);
  EXPECT_EQ(texts.standardOutput, "");
}

TEST(StagedocProgramTest, DumpSaysWhereAFileIsNotInCanonicalForm) {
  const TemporaryFolder folder;
  ByteBuffer bytes = writeRecordFile(WorldMap{});
  // 44 + 4 + 4 is the offset 52 that the warning names. The byte appended next is a second
  // departure from the canonical form, yet the warning is a single one, for the earlier place.
  storeInt32(bytes.data() + 44 + 4 + 4, -3);  // the record list's count
  bytes.push_back(0);
  folder.write("map.dat", bytes);
  const auto result = runStagedoc({"dump", "map.dat", "-o", "map.json"}, folder.path());
  // A file that can be read but is not canonical is still dumped, hence success together with a
  // warning.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError,
            redirectedOutputOf("map.dat: 先頭から 52 バイトの位置 (/records): 正規の形ではありません (build で書き戻すと、"
                               "ここからのバイトが変わります)。\n"));
  ASSERT_EQ(runStagedoc({"build", "map.json", "map2.dat"}, folder.path()).exitStatus, 0);
  // Building writes the canonical form: neither the -3 nor the extra byte comes back, and the
  // result equals a fresh empty map.
  EXPECT_EQ(folder.read("map2.dat"), writeRecordFile(WorldMap{}));
}

struct BuildErrorCase {
  std::string json;
  std::string message;
};

TEST(StagedocProgramTest, BuildRefusesABadDumpAndWritesNothing) {
  const TemporaryFolder folder;
  const std::vector<BuildErrorCase> cases = {
      {"{\n  \"format\": \"flow\",\n  x\n}",
       "bad.json:3:3: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
      {"{\"format\": \"flow\", \"wordA\": \"\xff\"}",
       "bad.json:1:30: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
      {"[]", "bad.json: /format: 形式 (stage|character|flow|worldmap|stageevent) の名前がありません"},
      {"{\"format\": \"map\"}",
       "bad.json: /format: 形式は stage|character|flow|worldmap|stageevent のどれかでなければなりません"},
      {"{\"format\": \"character\"}", "bad.json: /format: 形式が flow ではなく character です"},
      {"{\"format\": \"flow\"}", "bad.json: /: キー \"wordA\" がありません"},
  };
  for (const BuildErrorCase& testCase : cases) {
    folder.write("bad.json", fixtures::bytesOf(testCase.json));
    const auto result = runStagedoc({"build", "--format", "flow", "bad.json", "out.flw"}, folder.path());
    EXPECT_EQ(result.exitStatus, 65) << testCase.message;
    EXPECT_EQ(result.standardError, redirectedOutputOf(testCase.message + "\n"));
    EXPECT_FALSE(folder.exists("out.flw"));
  }
  // A missing input is told apart from bad content, which gives 65. For status 73 a good dump is
  // made first, so that the missing output folder is what makes the build fail.
  EXPECT_EQ(runStagedoc({"build", "none.json", "out.flw"}, folder.path()).exitStatus, 66);
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  EXPECT_EQ(runStagedoc({"build", "a.json", "no-folder/a.cha"}, folder.path()).exitStatus, 73);
}

TEST(StagedocProgramTest, DiffPrintsEachDifferenceAndExitsLikeDiff) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  folder.write("b.cha", characterBytes("B"));
  const auto same = runStagedoc({"diff", "a.cha", "a.cha"}, folder.path());
  EXPECT_EQ(same.exitStatus, 0);
  EXPECT_EQ(same.standardOutput, "");
  const auto differ = runStagedoc({"diff", "a.cha", "b.cha"}, folder.path());
  EXPECT_EQ(differ.exitStatus, 1);
  EXPECT_EQ(differ.standardOutput, "/name: \"A\" → \"B\"\n");

  Character longer;
  longer.name = "A";
  // The name and the first flow equal those of a.cha, so the added flow is the first difference.
  // It has no counterpart there, and diff prints it whole, as compact JSON, against (なし).
  longer.flows.resize(2);
  longer.flows[1].wordA = 5;
  folder.write("c.cha", writeRecordFile(longer));
  const auto grown = runStagedoc({"diff", "a.cha", "c.cha"}, folder.path());
  EXPECT_EQ(grown.exitStatus, 1);
  EXPECT_EQ(grown.standardOutput.rfind("/flows/1: (なし) → {\"wordA\":5,", 0), 0u) << grown.standardOutput;
}

TEST(StagedocProgramTest, TextsListsEveryTextWithItsPath) {
  const TemporaryFolder folder;
  Character character;
  character.name = "\x90\x58";  // "森"
  character.flows.resize(1);
  character.flows[0].text = {3, std::string("ab\0", 3)};
  character.flows[0].commands = {Command(19)};
  // The first two bytes form a character and the line end is plain, but ff is no character, and
  // that one byte is enough to have the whole text shown as hex.
  character.flows[0].commands[0].payload()->setText("\x82\xa0\r\n\xff");
  folder.write("a.cha", writeRecordFile(character));
  const auto result = runStagedoc({"texts", "a.cha"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  // The lines follow the order of the record: its name, the flow's text, then the text of the
  // flow's command.
  EXPECT_EQ(result.standardOutput,
            "/name: \"森\"\n"
            "/flows/0/text: \"ab\\u0000\"\n"
            "/flows/0/commands/0/payload/text: {\"sjis\": \"82A00D0AFF\"}\n");
}

}  // namespace
}  // namespace stagegen
