#include "stageinfo/map_stage_infos.hpp"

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

const std::string fileName = "ステージ情報.csv";

std::vector<MapStageInfo> read(const std::vector<std::string>& lines, std::string_view lineEnd = "\n") {
  return readMapStageInfos(bytesOf(stageInfoCsv(lines, lineEnd)), fileName);
}

TEST(MapStageInfos, NoTableOrOnlyAHeaderHasNoStages) {
  EXPECT_TRUE(readMapStageInfos({}, fileName).empty());
  EXPECT_TRUE(read({}).empty());
}

TEST(MapStageInfos, KeepsStagesNamedInEitherModeWithBothModesTexts) {
  const std::vector<std::string> lines = {
      csvLine(StageRow{1, 1, sjis::forest, "say \"hi\"", {1, 2, 3, 4, 5, 6}, sjis::cave, "hard", {}}),
      csvLine(StageRow{2, 1, "", "unused note", {}, "", "unused", {}}),  // named in neither mode
      csvLine(StageRow{3, 2, "", "", {}, sjis::cave, "", {}}),
      csvLine(StageRow{-4, 10, sjis::forest, "", {}, "", "note of a mode without the stage", {}}),
  };
  // The second row is dropped because both its names are empty, whatever its notes hold. The
  // others keep the order of the table: -4 stays last and is a valid number.
  const std::vector<MapStageInfo> expected = {
      {1, sjis::forest, "say \"hi\"", sjis::cave, "hard"},
      {3, "", "", sjis::cave, ""},
      {-4, sjis::forest, "", "", "note of a mode without the stage"},
  };
  EXPECT_EQ(read(lines, "\n"), expected);
  EXPECT_EQ(read(lines, "\r\n"), expected);
}

TEST(MapStageInfos, TextsOfNineHundredNinetyNineBytesAreTakenAndLongerOnesRefused) {
  // These are the four text columns, the name and the note of each mode.
  for (const int column : {3, 4, 11, 12}) {
    std::array<std::string, 18> fields = stageRowFields(StageRow{1, 1, "n", "", {}, "", "", {}});
    fields[static_cast<std::size_t>(column - 1)] = std::string(999, 't');
    EXPECT_EQ(read({csvLine(fields)}).size(), 1U) << column;
    fields[static_cast<std::size_t>(column - 1)] = std::string(1000, 't');
    const std::string message =
        expectInputError([&] { (void)read({csvLine(fields)}); }, fileName, ErrorPlace::atLine(2, column));
    EXPECT_NE(message.find("最大 999 バイト"), std::string::npos) << message;
  }
}

TEST(MapStageInfos, OnlyTheStageNumberIsReadAsANumber) {
  std::array<std::string, 18> fields = stageRowFields(StageRow{5, 1, "n", "", {}, "", "", {}});
  fields[1] = "world eleven";
  // Columns 5 to 10 and 13 to 18 get values that would be refused if they were read as numbers.
  for (std::size_t column = 5; column <= 10; ++column) {
    fields[column - 1] = "1 2";
  }
  for (std::size_t column = 13; column <= 18; ++column) {
    fields[column - 1] = "x";
  }
  const std::vector<MapStageInfo> expected = {{5, "n", "", "", ""}};
  EXPECT_EQ(read({csvLine(fields)}), expected);

  fields[0] = "5-";
  const std::string message = expectInputError(
      [&] {
        (void)read({"", csvLine(fields)});
      },
      fileName, ErrorPlace::atLine(3, 1));
  EXPECT_EQ(message.rfind("ステージ情報.csv:3:1: ステージ番号は", 0), 0U) << message;
}

// The row has four fields and no names, so the check of the field count must come before unnamed
// stages are dropped.
TEST(MapStageInfos, AShortRowIsAnErrorEvenWhenItWouldBeDropped) { EXPECT_THROW((void)read({"1,,,"}), InputError); }

}  // namespace
}  // namespace stagegen
