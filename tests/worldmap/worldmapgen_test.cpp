// The worldmapgen program as a user runs it: in a folder, without arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/byte_builder.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"
#include "support/temporary_folder.hpp"
#include "support/tool_programs.hpp"
#include "support/world_map_fixtures.hpp"
#include "worldmap/world_map_generator.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::bytesOf;
using fixtures::csvLine;
using fixtures::markedStageEventTemplate;
using fixtures::markedTemplateWorldMap;
using fixtures::ProgramResult;
using fixtures::redirectedOutputOf;
using fixtures::runProgram;
using fixtures::stageEventFixtureBytes;
using fixtures::stageInfoCsv;
using fixtures::StageRow;
using fixtures::TemporaryFolder;
using fixtures::worldMapFixtureBytes;

const std::filesystem::path& worldmapgen = fixtures::worldmapgen.program;

const char* const templateMap = "WorldMap(生成用).dat";
const char* const stageEvent = "ステージイベント.dat";
const char* const stageTable = "ステージ情報.csv";
const std::string& result = fixtures::worldmapgen.result;

// A folder with all three inputs: one stage in the normal mode.
void writeInputs(const TemporaryFolder& folder) {
  folder.write(templateMap, worldMapFixtureBytes(markedTemplateWorldMap()));
  folder.write(stageEvent, stageEventFixtureBytes(markedStageEventTemplate()));
  // Stage 7 has a normal name and no hard one, so a good run adds exactly one event to the
  // template's.
  folder.write(stageTable,
               bytesOf(stageInfoCsv({csvLine(StageRow{7, 1, fixtures::sjis::forest, "", {}, "", "", {}})})));
}

// Works on its own copy and drops the last byte, so that the file ends too early. The buffer must
// not be empty.
ByteBuffer truncated(ByteBuffer bytes) {
  bytes.pop_back();
  return bytes;
}

TEST(Worldmapgen, WritesTheResultSilentlyAndEndsWithStatusZero) {
  const TemporaryFolder folder;
  writeInputs(folder);
  const ProgramResult run = runProgram(worldmapgen, folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "");

  WorldMap expected = markedTemplateWorldMap();
  // Here appendStageEvents() builds the expectation, as its events are checked one by one in
  // world_map_generator_test.cpp. This test shows that the program finds its files in the working
  // folder and writes that same map.
  appendStageEvents(expected, markedStageEventTemplate(), {MapStageInfo{7, fixtures::sjis::forest, "", "", ""}});
  EXPECT_EQ(folder.read(result), worldMapFixtureBytes(expected));
}

TEST(Worldmapgen, AFailureIsOneMessageNamingTheFileAndLeavesTheResultAsItWas) {
  struct Case {
    const char* what;
    // Runs when the good inputs and an earlier result are already in the folder, and spoils one of
    // them.
    std::function<void(const TemporaryFolder&)> spoil;
    // In these cases 65 goes with an input whose contents are wrong, 66 with one that is missing
    // or is a folder, and 73 with a result that cannot be written.
    int exitStatus;
    // In UTF-8, converted by redirectedOutputOf() before comparing. Where it ends right after the
    // file name, the test leaves the rest of the message open.
    std::string messageStart;
  };
  const Case cases[] = {
      {"missing template", [](const TemporaryFolder& f) { std::filesystem::remove(f.pathOf(templateMap)); }, 66,
       "WorldMap(生成用).dat: 入力ファイルが見つかりません"},
      {"template is a folder",
       [](const TemporaryFolder& f) {
         // The file has to go first, as a folder cannot be made under a name that is in use.
         std::filesystem::remove(f.pathOf(templateMap));
         std::filesystem::create_directory(f.pathOf(templateMap));
       },
       66, "WorldMap(生成用).dat: "},
      {"truncated template", [](const TemporaryFolder& f) { f.write(templateMap, truncated(f.read(templateMap))); }, 65,
       "WorldMap(生成用).dat: "},
      {"truncated stage event file",
       [](const TemporaryFolder& f) { f.write(stageEvent, truncated(f.read(stageEvent))); }, 65,
       "ステージイベント.dat: "},
      {"missing stage event file", [](const TemporaryFolder& f) { std::filesystem::remove(f.pathOf(stageEvent)); }, 66,
       "ステージイベント.dat: 入力ファイルが見つかりません"},
      {"stage event without records",
       [](const TemporaryFolder& f) { f.write(stageEvent, stageEventFixtureBytes(StageEvent{})); }, 65,
       "ステージイベント.dat: イベントレコードが 1 つもありません"},
      {"short table row", [](const TemporaryFolder& f) { f.write(stageTable, bytesOf("header\n\n1,1,a,,0\n")); }, 65,
       "ステージ情報.csv:3: 列が 18 個必要ですが、5 個しかありません。"},
      {"malformed stage number",
       [](const TemporaryFolder& f) {
         // Makes the first field "-3-7", which begins like a number: reading must not stop after
         // -3 and accept it.
         f.write(stageTable, bytesOf(stageInfoCsv({"-3-" + csvLine(StageRow{7, 1, "a", "", {}, "", "", {}})})));
       },
       65, "ステージ情報.csv:2:1: ステージ番号は"},
      {"result path is a folder",
       [](const TemporaryFolder& f) {
         std::filesystem::remove(f.pathOf(result));
         std::filesystem::create_directory(f.pathOf(result));
       },
       73, "WorldMap(生成結果).dat: 結果ファイルを書き込めません"},
  };
  const ByteBuffer earlierResult = bytesOf("an earlier result");
  for (const Case& c : cases) {
    const TemporaryFolder folder;
    writeInputs(folder);
    folder.write(result, earlierResult);
    c.spoil(folder);
    // Taken after spoil(), which may remove a file itself, so that the comparison below shows only
    // what the run did.
    const std::vector<std::string> entriesBefore = folder.entries();
    // False only where spoil() put a folder in the result's place, which has no contents to
    // compare.
    const bool resultIsAFile = std::filesystem::is_regular_file(folder.pathOf(result));

    const ProgramResult run = runProgram(worldmapgen, folder.path());

    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.what << ": " << run.standardError;
    // From position 0, rfind() can match only at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(run.standardError.rfind(redirectedOutputOf(c.messageStart), 0), 0U)
        << c.what << ": " << run.standardError;
    // The first line feed must be the last character, so the message is one line. Empty output
    // would pass here, as both sides would be npos; the check of the beginning rules it out.
    EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1) << c.what << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << c.what;
    EXPECT_EQ(folder.entries(), entriesBefore) << c.what;
    if (resultIsAFile) {
      EXPECT_EQ(folder.read(result), earlierResult) << c.what;
    }
  }
}

TEST(Worldmapgen, AFailureCreatesNoResultWhereThereWasNone) {
  const TemporaryFolder folder;
  writeInputs(folder);
  // The row has 2 of the 18 columns. writeInputs() makes no result file, so one found afterwards
  // would come from the failed run.
  folder.write(stageTable, bytesOf("header\n1,1\n"));
  const ProgramResult run = runProgram(worldmapgen, folder.path());
  EXPECT_EQ(run.exitStatus, 65) << run.standardError;
  EXPECT_FALSE(folder.exists(result));
}

// The table as spreadsheets save it in UTF-8, with and without the
// byte-order mark, gives the result of the same table in Shift_JIS: the
// conversion is the tool's own on every system.
TEST(Worldmapgen, ATableSavedAsUtf8GivesTheResultOfTheSameTableInShiftJis) {
  // The first name needs its quotes because it holds a comma; they are not part of the name
  // expected below. 82 50 is the １ of the UTF-8 table, and 81 60, 83 41 and B1 are its ～, ア and ｱ,
  // so characters of one and of two bytes are both covered.
  const std::string shiftJis =
      stageInfoCsv({csvLine(StageRow{7,
                                     1,
                                     "\"" + fixtures::sjis::forest + ",\x82\x50\"",
                                     fixtures::sjis::note,
                                     {},
                                     "",
                                     "\x81\x60\x83\x41\xB1",
                                     {}}),
                    csvLine(StageRow{8, 2, "", "", {}, fixtures::sjis::backslashKanji, "", {}})},
                   "\r\n", "\x94\xD4\x8D\x86");  // 番号
  // 表 is 95 5C in Shift_JIS: its second byte is that of a backslash, which must not be taken for
  // one.
  const std::string utf8 =
      "番号\r\n7,1,\"森,１\",備考,0,0,0,0,0,0,,～アｱ,0,0,0,0,0,0\r\n"
      "8,2,,,0,0,0,0,0,0,表,,0,0,0,0,0,0\r\n";
  ByteBuffer expected;
  for (const std::string& table : {shiftJis, utf8, "\xEF\xBB\xBF" + utf8}) {
    const TemporaryFolder folder;
    writeInputs(folder);
    folder.write(stageTable, bytesOf(table));
    const ProgramResult run = runProgram(worldmapgen, folder.path());
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // The UTF-8 table without the mark must be silent too, unlike the one in the next test.
    EXPECT_EQ(run.standardError, "");
    if (expected.empty()) {
      expected = folder.read(result);
    }
    // For the first table, the Shift_JIS one, this compares the result with itself; the check
    // after the loop ties all three to the names meant.
    EXPECT_EQ(folder.read(result), expected);
  }
  WorldMap map = markedTemplateWorldMap();
  appendStageEvents(
      map, markedStageEventTemplate(),
      {MapStageInfo{7, fixtures::sjis::forest + ",\x82\x50", fixtures::sjis::note, "", "\x81\x60\x83\x41\xB1"},
       MapStageInfo{8, "", "", fixtures::sjis::backslashKanji, ""}});
  EXPECT_EQ(expected, worldMapFixtureBytes(map));
}

// Names of characters of two bytes in UTF-8 (α, ±, §), saved without the
// mark: their bytes read as Shift_JIS too, as half-width katakana. They give
// the names typed, and the run says how it read them, on standard error
// where the messages are (in a window of its own, in the window).
TEST(Worldmapgen, ATableOfTwoByteUtf8CharactersGivesTheNamesTypedAndSaysHowItWasRead) {
  const TemporaryFolder folder;
  writeInputs(folder);
  // In UTF-8 α, β, ± and § are CE B1, CE B2, C2 B1 and C2 A7, and each of these bytes is also a
  // half-width katakana in Shift_JIS (A1 to DF). The header is plain ASCII, so it does not settle
  // the question either.
  folder.write(stageTable, bytesOf("No,World,Name\n" + csvLine(StageRow{7, 1, "Stage α1", "β±2", {}, "§1", "", {}})));
  const ProgramResult run = runProgram(worldmapgen, folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(
      run.standardError,
      redirectedOutputOf("ステージ情報.csv: BOM のない UTF-8 として読みました（Shift_JIS としても読めるバイトです）。"
                         "確実にするには、BOM 付きの UTF-8 か Shift_JIS で保存し直してください（Shift_JIS "
                         "の表なら、1 行目の見出しにかなを入れても確実になります）。\n"));
  WorldMap expected = markedTemplateWorldMap();
  // The same names in Shift_JIS: 83 BF is α, 83 C0 β, 81 7D ± and 81 98 §. The literals are split
  // before the digits because a hexadecimal escape would take a following digit as its own.
  appendStageEvents(expected, markedStageEventTemplate(),
                    {MapStageInfo{7,
                                  "Stage \x83\xBF"
                                  "1",
                                  "\x83\xC0\x81\x7D"
                                  "2",
                                  "\x81\x98"
                                  "1",
                                  ""}});
  EXPECT_EQ(folder.read(result), worldMapFixtureBytes(expected));
}

// A table saved under another name (Explorer hides ".csv", so a name typed
// with it gets two) leaves the run without stages: it writes the template
// unchanged, with status 0, and says so.
TEST(Worldmapgen, WithoutATableWritesTheTemplateUnchangedAndSaysSo) {
  const TemporaryFolder folder;
  writeInputs(folder);
  // The renamed table still holds stage 7, so an event in the result would show that the program
  // had read it.
  std::filesystem::rename(folder.pathOf(stageTable), folder.pathOf("ステージ情報.csv.csv"));
  const ProgramResult run = runProgram(worldmapgen, folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(
      run.standardError,
      redirectedOutputOf("ステージ情報.csv: 見つからないため、WorldMap(生成用).dat をイベントを追加せずにそのまま "
                         "WorldMap(生成結果).dat に書き込みました。\n"));
  EXPECT_EQ(folder.read(result), worldMapFixtureBytes(markedTemplateWorldMap()));
}

TEST(Worldmapgen, EveryMistakeOfTheTableIsALineOfItsOwnAndNothingIsWritten) {
  const TemporaryFolder folder;
  writeInputs(folder);
  folder.write(stageTable, bytesOf("\xEF\xBB\xBF番号\n7,1,草原〜1,,0,0,0,0,0,0,,,0,0,0,0,0,0\nx,1,a\n"
                                   "x,1,a,,0,0,0,0,0,0,,,0,0,0,0,0,0\n"));
  const ProgramResult run = runProgram(worldmapgen, folder.path());
  EXPECT_EQ(run.exitStatus, 65) << run.standardError;
  EXPECT_EQ(run.standardError,
            redirectedOutputOf(
                "ステージ情報.csv:2:3: ノーマルのステージ名 \"草原〜1\" に Shift_JIS で表せない文字があります: "
                "「〜」（U+301C、代わりに「～」U+FF5E が使えます）。\n"
                "ステージ情報.csv:3: 列が 18 個必要ですが、3 個しかありません。\n"
                "ステージ情報.csv:4:1: ステージ番号は -2147483648 から 2147483647 "
                "までの整数で書いてください（\"x\" と書かれています）。\n"));
  EXPECT_FALSE(folder.exists(result));
}

}  // namespace
}  // namespace stagegen
