/*
 * Checks readStageInfoTable by building a CSV table in memory, reading it for one palette variant
 * and comparing the result with an expected StageInfoTable. Most tests describe rows as StageRow
 * values, which csvLine turns into text; where a field needs a spelling or length of its own,
 * stageRowFields gives the 18 fields to overwrite first. Worlds count from 1 in the file but are
 * stored from index 0, and totals[10] holds the grand total. Malformed input goes through
 * expectInputError, which checks the line and column the error names.
 */
#include "stageinfo/stage_info_table.hpp"

#include <gtest/gtest.h>

#include "codec/input_error.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::csvLine;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::stageInfoCsv;
using fixtures::StageRow;
using fixtures::stageRowFields;
namespace sjis = fixtures::sjis;

// The messages expected in the malformed row cases spell this name out, so they must change
// together with it.
const std::string fileName = "ステージ情報.csv";

StageInfoTable read(const std::vector<std::string>& lines, PaletteVariant variant, std::string_view lineEnd = "\n") {
  return readStageInfoTable(bytesOf(stageInfoCsv(lines, lineEnd)), fileName, variant);
}

// The table with all totals 0 and only the given stages.
StageInfoTable tableWith(std::size_t worldIndex, std::vector<StageInfo> stages) {
  // `worldIndex` is the world number minus 1. A test whose counts are not zero sets the totals
  // itself, for the world as well as the grand total.
  StageInfoTable expected;
  expected.stagesByWorld[worldIndex] = std::move(stages);
  return expected;
}

// Stage 12 of world 3, named only in the normal mode, with normal counts
// 1, 0, 2, 0, 0, 1 and hard counts that are all 0.
const StageRow normalOnlyStage{12, 3, sjis::forest, "", {1, 0, 2, 0, 0, 1}, "", "", {}};

TEST(StageInfoTable, NoTableOrOnlyAHeaderHasNoStagesAndZeroTotals) {
  EXPECT_EQ(readStageInfoTable({}, fileName, PaletteVariant::Normal), StageInfoTable{});
  EXPECT_EQ(read({}, PaletteVariant::Hard), StageInfoTable{});
}

TEST(StageInfoTable, NormalVariantKeepsAStageOfItsModeWithItsCounts) {
  StageInfoTable expected = tableWith(2, {StageInfo{sjis::forest, 12, {1, 0, 2, 0, 0, 1}}});
  // 1 + 0 + 2 + 0 + 0 + 1 = 4, entered once for world 3 (index 2) and once in the grand total.
  expected.totals[2] = 4;
  expected.totals[10] = 4;
  EXPECT_EQ(read({csvLine(normalOnlyStage)}, PaletteVariant::Normal), expected);
}

// The totals take in the hard counts of the dropped row, 5 + 2 = 7, although stagesByWorld stays
// empty. With hard counts of 0 the same row leaves no mark at all.
TEST(StageInfoTable, HardVariantDropsAStageNamedOnlyInTheOtherModeButCountsIt) {
  StageRow row = normalOnlyStage;
  row.hardCounts = {5, 0, 0, 0, 0, 2};
  StageInfoTable expected;
  expected.totals[2] = 7;
  expected.totals[10] = 7;
  EXPECT_EQ(read({csvLine(row)}, PaletteVariant::Hard), expected);
  EXPECT_EQ(read({csvLine(normalOnlyStage)}, PaletteVariant::Hard), StageInfoTable{});
}

// The twelve counts all differ, so reading a wrong column shows up in the stage's counts. The sums
// are 21 and 210.
TEST(StageInfoTable, EachVariantReadsItsOwnNameAndCounts) {
  const StageRow both{
      7, 1, sjis::forest, "note", {1, 2, 3, 4, 5, 6}, sjis::cave, "hard note", {10, 20, 30, 40, 50, 60}};
  StageInfoTable normal = tableWith(0, {StageInfo{sjis::forest, 7, {1, 2, 3, 4, 5, 6}}});
  normal.totals[0] = normal.totals[10] = 21;
  StageInfoTable hard = tableWith(0, {StageInfo{sjis::cave, 7, {10, 20, 30, 40, 50, 60}}});
  hard.totals[0] = hard.totals[10] = 210;
  EXPECT_EQ(read({csvLine(both)}, PaletteVariant::Normal), normal);
  EXPECT_EQ(read({csvLine(both)}, PaletteVariant::Hard), hard);
}

// A row without any name stays listed under the placeholder, while one named only in the other
// mode is dropped. Telling these apart takes both name columns, whichever variant is read.
TEST(StageInfoTable, AStageNamedInNeitherModeIsNamedKariInBothVariants) {
  const StageRow unnamed{3, 2, "", "", {1, 0, 0, 0, 0, 0}, "", "", {0, 0, 0, 0, 0, 2}};
  StageInfoTable normal = tableWith(1, {StageInfo{sjis::placeholder, 3, {1, 0, 0, 0, 0, 0}}});
  normal.totals[1] = normal.totals[10] = 1;
  StageInfoTable hard = tableWith(1, {StageInfo{sjis::placeholder, 3, {0, 0, 0, 0, 0, 2}}});
  hard.totals[1] = hard.totals[10] = 2;
  EXPECT_EQ(read({csvLine(unnamed)}, PaletteVariant::Normal), normal);
  EXPECT_EQ(read({csvLine(unnamed)}, PaletteVariant::Hard), hard);
}

// World 9 adds up to 6 and world 10 to 100; the grand total stays 6, not 106. The stage of world
// 10 is still filed, at index 9.
TEST(StageInfoTable, WorldTenHasATotalButIsNotInTheGrandTotal) {
  const StageRow world9{1, 9, sjis::forest, "", {1, 1, 1, 1, 1, 1}, "", "", {}};
  const StageRow world10{2, 10, sjis::cave, "", {100, 0, 0, 0, 0, 0}, "", "", {}};
  const StageInfoTable got = read({csvLine(world9), csvLine(world10)}, PaletteVariant::Normal);
  EXPECT_EQ(got.totals[8], 6);
  EXPECT_EQ(got.totals[9], 100);
  EXPECT_EQ(got.totals[10], 6);
  // ASSERT ends the test here if the list is empty, before the next line indexes into it.
  ASSERT_EQ(got.stagesByWorld[9].size(), 1U);
  EXPECT_EQ(got.stagesByWorld[9][0].name, sjis::cave);
}

TEST(StageInfoTable, StagesAreFiledPerWorldInFileOrder) {
  std::vector<std::string> lines;
  // The worlds alternate, so each list must pick its stages out of the mixed rows without
  // reordering them.
  const std::pair<int, int> stageAndWorld[] = {{1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 2}};
  for (const auto& [stage, world] : stageAndWorld) {
    lines.push_back(csvLine(StageRow{stage, world, "s" + std::to_string(stage), "", {}, "", "", {}}));
  }
  const StageInfoTable got = read(lines, PaletteVariant::Normal);
  const auto numbersOf = [](const std::vector<StageInfo>& stages) {
    std::vector<std::int32_t> numbers;
    for (const StageInfo& stage : stages) {
      numbers.push_back(stage.stageNumber);
    }
    return numbers;
  };
  EXPECT_EQ(numbersOf(got.stagesByWorld[0]), (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(numbersOf(got.stagesByWorld[1]), (std::vector<std::int32_t>{1, 3, 5}));
}

TEST(StageInfoTable, TextsAreKeptAsBytesWithQuotesAndLineEndsDoNotMatter) {
  // Not a whole quoted field: its quotes are ordinary characters.
  const std::string quoted = "\"" + sjis::backslashKanji + "\" x\"";
  // The counts are overwritten as text to get spellings that integers cannot carry: a leading
  // space, a plus sign with a trailing tab, and an empty field that reads as 0. The total is -3 +
  // 2 = -1, so negative counts are accepted.
  std::array<std::string, 18> fields = stageRowFields(StageRow{1, 1, quoted, "", {}, "", "", {}});
  fields[4] = " -3";
  fields[5] = "+2\t";
  fields[6] = "";
  const std::vector<std::string> lines = {csvLine(fields)};
  StageInfoTable expected = tableWith(0, {StageInfo{quoted, 1, {-3, 2, 0, 0, 0, 0}}});
  expected.totals[0] = expected.totals[10] = -1;
  EXPECT_EQ(read(lines, PaletteVariant::Normal, "\n"), expected);
  EXPECT_EQ(read(lines, PaletteVariant::Normal, "\r\n"), expected);
}

TEST(StageInfoTable, ColumnsThatAVariantDoesNotReadAreNotChecked) {
  std::array<std::string, 18> fields = stageRowFields(StageRow{1, 1, "n", "", {}, "h", "", {}});
  fields[3] = std::string(500, 'x');   // normal second text
  fields[11] = std::string(500, 'x');  // hard second text
  fields[4] = "one";                   // a normal count
  fields[17] = "six";                  // a hard count
  // Each copy repairs only the bad count of its own variant. Both overlong second texts stay in
  // place, so a variant does not check even its own.
  std::array<std::string, 18> normalFields = fields;
  normalFields[4] = "1";
  std::array<std::string, 18> hardFields = fields;
  hardFields[17] = "1";
  EXPECT_EQ(read({csvLine(normalFields)}, PaletteVariant::Normal).totals[0], 1);
  EXPECT_EQ(read({csvLine(hardFields)}, PaletteVariant::Hard).totals[0], 1);
}

TEST(StageInfoTable, MalformedRowsAreErrorsAtTheirLineAndColumn) {
  struct Case {
    PaletteVariant variant;
    int column;  // from 1
    std::string field;
    std::string messageStart;
  };
  // An empty world number is refused, unlike an empty count. 2147483648 does not fit 32 bits and
  // gets the message about that range instead of the one about 1 to 10. The count cases use the
  // variant that reads the column, while an overlong name is refused in either name column by both
  // variants.
  const Case cases[] = {
      {PaletteVariant::Normal, 1, "1 2", "ステージ情報.csv:3:1: ステージ番号は"},
      {PaletteVariant::Hard, 1, "x", "ステージ情報.csv:3:1: ステージ番号は"},
      {PaletteVariant::Normal, 2, "0", "ステージ情報.csv:3:2: ワールド番号は 1 から 10 までで書いてください（\"0\" と"},
      {PaletteVariant::Normal, 2, "11", "ステージ情報.csv:3:2: ワールド番号は"},
      {PaletteVariant::Hard, 2, "-1", "ステージ情報.csv:3:2: ワールド番号は"},
      {PaletteVariant::Hard, 2, "", "ステージ情報.csv:3:2: ワールド番号は"},
      {PaletteVariant::Normal, 2, "2147483648", "ステージ情報.csv:3:2: ワールド番号は -2147483648"},
      {PaletteVariant::Normal, 5, "-", "ステージ情報.csv:3:5: ノーマルの回数 1 は"},
      {PaletteVariant::Normal, 10, "3a", "ステージ情報.csv:3:10: ノーマルの回数 6 は"},
      {PaletteVariant::Hard, 13, "1 2", "ステージ情報.csv:3:13: ハードの回数 1 は"},
      {PaletteVariant::Normal, 3, std::string(100, 'n'), "ステージ情報.csv:3:3: ノーマルのステージ名 \"nnn"},
      {PaletteVariant::Normal, 11, std::string(100, 'n'), "ステージ情報.csv:3:11: ハードのステージ名 \"nnn"},
      {PaletteVariant::Hard, 3, std::string(100, 'n'), "ステージ情報.csv:3:3: "},
      {PaletteVariant::Hard, 11, std::string(100, 'n'), "ステージ情報.csv:3:11: "},
  };
  const std::string goodRow = csvLine(StageRow{1, 1, "n", "", {}, "h", "", {}});
  for (const Case& c : cases) {
    std::array<std::string, 18> fields = stageRowFields(StageRow{2, 1, "n", "", {}, "h", "", {}});
    fields[static_cast<std::size_t>(c.column - 1)] = c.field;
    SCOPED_TRACE("column " + std::to_string(c.column) + " \"" + c.field + "\"");
    const std::string message = expectInputError(
        [&] {
          (void)read({goodRow, csvLine(fields)}, c.variant);
        },
        fileName, ErrorPlace::atLine(3, c.column));
    // rfind with position 0 can match only at the very start, which makes this a prefix test. It
    // covers the wording behind the place that expectInputError has checked.
    EXPECT_EQ(message.rfind(c.messageStart, 0), 0U) << message;
  }
}

// 99 bytes is the longest name accepted; the malformed row cases refuse 100.
TEST(StageInfoTable, NamesOfNinetyNineBytesAreTaken) {
  const std::string longest(99, 'n');
  const StageRow row{1, 1, longest, "", {}, longest, "", {}};
  EXPECT_EQ(read({csvLine(row)}, PaletteVariant::Normal).stagesByWorld[0].at(0).name, longest);
  EXPECT_EQ(read({csvLine(row)}, PaletteVariant::Hard).stagesByWorld[0].at(0).name, longest);
}

TEST(StageInfoTable, ATotalBeyond32BitsIsAnErrorAtTheCountThatPassesIt) {
  // World 4 alone fills the grand total to INT32_MAX. The 1 in the third count of the second row,
  // column 7, then passes the limit.
  const StageRow first{1, 4, "a", "", {INT32_MAX, 0, 0, 0, 0, 0}, "", "", {}};
  const StageRow second{2, 5, "b", "", {0, 0, 1, 0, 0, 0}, "", "", {}};
  // The -1 comes before the 1, so the running sum dips to INT32_MAX - 1 and returns to INT32_MAX
  // without passing it. The order of these two counts matters.
  const StageRow third{3, 4, "c", "", {0, -1, 1, 0, 0, 0}, "", "", {}};
  // Worlds 4 and 5 each fit, but the grand total does not.
  expectInputError(
      [&] {
        (void)read({csvLine(first), csvLine(second)}, PaletteVariant::Normal);
      },
      fileName, ErrorPlace::atLine(3, 7));
  EXPECT_EQ(read({csvLine(first), csvLine(third)}, PaletteVariant::Normal).totals[10], INT32_MAX);
}

}  // namespace
}  // namespace stagegen
