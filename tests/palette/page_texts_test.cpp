/*
 * Checks the text builders of the palette pages byte for byte against strings put together here
 * from escapes. A StageInfo or a StageInfoTable is filled by hand, handed to one builder, and the
 * returned bytes are compared whole, often with their length as a sum of the pieces. The numbers
 * inside the texts are derived: a stage number n shows up as 400 + n, 600 + n and 800 + n. The
 * texts are Shift_JIS, so lengths count bytes, two for a full-width character.
 */
#include "palette/page_texts.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "palette/fixed_texts.hpp"

namespace stagegen {
namespace {

// Expected bytes are spelled out here independently of the fixed texts:
// Shift_JIS of the readable text beside each.
const std::string crlf2 = "\r\n\r\n";
const std::string crlf3 = "\r\n\r\n\r\n";
const std::string crlf5 = "\r\n\r\n\r\n\r\n\r\n";
// "　　　　　被ダメ回数:#C"
const std::string hitsLabel = "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x94\xED\x83\x5F\x83\x81\x89\xF1\x90\x94:#C";
// "_2z.回　　g：#C"
const std::string timeLabel = "_2z.\x89\xF1\x81\x40\x81\x40g\x81\x46#C";
// "_4z.秒"
const std::string timeSuffix = "_4z.\x95\x62";

StageInfo stage(std::string name, std::int32_t number) {
  StageInfo info;
  info.name = std::move(name);
  info.stageNumber = number;
  return info;
}

// Lengths are in bytes and follow from the pieces: the time suffix has 6 bytes and three line
// breaks of 2 make 12, a blank row is 18 full-width spaces of 2 bytes and one closing byte, 37,
// and 38 low lines of 2 bytes make 76. The size sums in the later tests build on these figures.
TEST(PageTexts, FixedPiecesHaveTheirStoredLengths) {
  namespace t = fixed_texts;
  EXPECT_EQ(t::hitsLabel.size(), 23U);
  EXPECT_EQ(t::hitsSuffixAndTimeLabel.size(), 15U);
  EXPECT_EQ(t::timeSuffix.size() + 3 * t::lineBreak.size(), 12U);
  EXPECT_EQ(t::markLabel.size(), 4U);
  EXPECT_EQ(t::fullWidthSpace.size() * t::blankRowSpaces + t::blankRowEnd.size(), 37U);
  EXPECT_EQ(t::fullWidthLowLine.size() * t::underscoreRowLength, 76U);
  EXPECT_EQ(t::worldLabel.size(), 2U);
  EXPECT_EQ(t::worldTotalLabel.size(), 7U);
  EXPECT_EQ(t::worldTotalSeparator.size(), 5U);
  EXPECT_EQ(t::grandTotalLabel.size(), 21U);
  EXPECT_EQ(t::flawlessClearsLabel.size(), 27U);
}

TEST(PageTexts, TotalsAreDecimalWithASignWhenNegative) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {412, "412"}, {-50, "-50"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const auto& [value, text] : cases) {
    StageInfoTable table;
    // The element behind those of the worlds holds the grand total, so index worldCount is valid
    // and is the one shown here.
    table.totals[worldCount] = value;
    EXPECT_EQ(grandTotalText(table),
              std::string(fixed_texts::grandTotalLabel) + text + std::string(fixed_texts::flawlessClearsLabel));
  }
}

TEST(PageTexts, StageEntryAndMarkOfOneStage) {
  const std::vector<StageInfo> page{stage("A", 12)};
  const std::string entry = stageEntriesText(page);
  EXPECT_EQ(entry, "A" + crlf2 + hitsLabel + "412" + timeLabel + "612" + timeSuffix + crlf3);
  // Name 1, line breaks 4, hits label 23, "412" 3, middle piece 15, "612" 3, time suffix with its
  // breaks 12: 61 bytes, of which 60 do not depend on the name.
  EXPECT_EQ(entry.size(), 1U + 4 + 23 + 3 + 15 + 3 + 12);
  const std::string mark = stageMarksText(page);
  EXPECT_EQ(mark, crlf2 + "o:#S812" + crlf3);
  EXPECT_EQ(mark.size(), 17U);
}

TEST(PageTexts, EntriesFollowPageOrderAndKeepNamesAsTheyAre) {
  // An empty name starts directly with the line breaks; a negative stage
  // number puts the minus sign directly behind "#C".
  const std::vector<StageInfo> page{stage("\x83X\x83^", 1), stage("", -450)};
  // The second bytes of this name are the ASCII characters X and ^, which must pass through
  // untouched. For stage number -450 the sums are -50 and 150.
  EXPECT_EQ(stageEntriesText(page), "\x83X\x83^" + crlf2 + hitsLabel + "401" + timeLabel + "601" + timeSuffix + crlf3 +
                                        crlf2 + hitsLabel + "-50" + timeLabel + "150" + timeSuffix + crlf3);
  EXPECT_EQ(stageMarksText(page), crlf2 + "o:#S801" + crlf3 + crlf2 + "o:#S350" + crlf3);
}

TEST(PageTexts, BlankAndSeparatorRowsByStageCount) {
  std::string blankRow;
  for (int i = 0; i < 18; ++i) {
    blankRow += "\x81\x40";
  }
  blankRow += ".";
  std::string underscores;
  for (int i = 0; i < 38; ++i) {
    underscores += "\x81\x51";
  }
  EXPECT_EQ(blankRowsText(0), "");
  EXPECT_EQ(blankRowsText(2), crlf2 + blankRow + crlf3 + crlf2 + blankRow + crlf3);
  // One blank row takes 4 + 37 + 6 = 47 bytes with the breaks around it.
  EXPECT_EQ(blankRowsText(2).size(), 2U * 47);
  EXPECT_EQ(separatorRowsText(1), underscores + crlf5);
  EXPECT_EQ(separatorRowsText(2), underscores + crlf5 + underscores + crlf5);
  EXPECT_EQ(separatorRowsText(2).size(), 2U * 86);
  // A full page has no line breaks behind its last row.
  EXPECT_EQ(separatorRowsText(4), underscores + crlf5 + underscores + crlf5 + underscores + crlf5 + underscores);
}

TEST(PageTexts, WorldAndGrandTotals) {
  StageInfoTable table;
  table.totals[0] = 57;
  table.totals[9] = -3;
  table.totals[10] = 300;
  // "合計:#C"
  const std::string totalLabel = "\x8D\x87\x8C\x76:#C";
  // The number behind "#C" is 331 plus the world's index, so index 9 gives 340, while the shown
  // world name counts from 1.
  EXPECT_EQ(worldTotalText(table, 0), "sW1" + totalLabel + "331_2z./57");
  EXPECT_EQ(worldTotalText(table, 9), "sW10" + totalLabel + "340_2z./-3");
  // "s総合計：#C320_3z. / " 300 "　　無傷クリア数：#C970_3z."
  const std::string grand = grandTotalText(table);
  EXPECT_EQ(grand,
            "s\x91\x8D\x8D\x87\x8C\x76\x81\x46#C320_3z. / 300"
            "\x81\x40\x81\x40\x96\xB3\x8F\x9D\x83\x4E\x83\x8A\x83\x41\x90\x94\x81\x46#C970_3z.");
  EXPECT_EQ(grand.size(), 21U + 3 + 27);
}

}  // namespace
}  // namespace stagegen
