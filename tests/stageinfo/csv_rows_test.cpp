/*
 * Tests the reading of the 18-column stage table from raw bytes up to error messages.
 * parseCsvNumber is checked alone, then the splitting into rows through forEachCsvRow, then
 * csvNumber and csvText on the fields of a row. Problems gather in a CsvProblems and come out as
 * one exception whose message has a line for each, in the form file:line:column. Line numbers
 * count every line of the file from 1, the header and blank lines included, so the expected
 * numbers depend on exactly how each test's contents are put together.
 */
#include "stageinfo/csv_rows.hpp"

#include <gtest/gtest.h>

#include <array>

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::expectToolError;

// The expected messages below spell this name out as literal text, so it can't be changed here
// alone.
const std::string fileName = "ステージ情報.csv";

// All rows of the contents, in file order.
std::vector<CsvRow> splitCsvRows(ByteSpan contents, const std::string& name) {
  std::vector<CsvRow> rows;
  // The callback leaves its CsvProblems untouched, so a refusal seen through this helper comes
  // from the splitting of the rows and not from reading a field's value.
  forEachCsvRow(contents, name, {}, [&rows](const CsvRow& row, CsvProblems&) { rows.push_back(row); });
  return rows;
}

// A row of 18 fields whose first field is `first`.
std::string rowStartingWith(const std::string& first) { return fixtures::csvLine(std::array<std::string, 18>{first}); }

TEST(CsvNumber, ReadsASignAndDecimalDigitsBetweenBlanks) {
  struct Case {
    std::string_view field;
    std::int32_t value;
  };
  // An empty or blank field counts as 0. The limit is on the value and not on the number of
  // digits, so leading zeros do no harm. A full-width digit is its code less 0x824F: 82 53 gives
  // 4, and with the sign 81 7C in front -4.
  const Case cases[] = {
      {"", 0},
      {" \t ", 0},
      {"0", 0},
      {"12", 12},
      {"007", 7},
      {"-3", -3},
      {"+3", 3},
      {" 3", 3},
      {"\t-3 ", -3},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"00000000000000000002147483647", INT32_MAX},
      // Full-width, as a Japanese input method types them: ０ to ９, ＋, －
      // and the ideographic space, also mixed with half-width ones.
      {"\x82\x50", 1},
      {"\x82\x50\x82\x51", 12},
      {"\x82\x4F\x82\x58", 9},
      {"\x81\x7C\x82\x53", -4},
      {"\x81\x7B\x82\x53", 4},
      {"\x81\x40\x82\x55\x81\x40 ", 6},
      {"\x81\x40", 0},
      {"1\x82\x51", 12},
      {"-\x82\x51", -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCsvNumber(c.field), c.value) << "\"" << c.field << "\"";
  }
}

TEST(CsvNumber, RefusesAnythingElseAndValuesBeyond32Bits) {
  // Blanks may stand around a number but not within it or behind its sign, and a carriage return
  // is no blank. The code 83 50 lies 257 above the full-width 0, so a difference cut to one byte
  // would wrongly read it as 1.
  for (const std::string_view field : {"1 2",
                                       "- 3",
                                       "-",
                                       "+",
                                       "+-3",
                                       "3a",
                                       "0x10",
                                       "1.5",
                                       "1e3",
                                       "\"3\"",
                                       "3\r",
                                       "2147483648",
                                       "-2147483649",
                                       "99999999999999999999999",
                                       "3-",
                                       "\x82\x50\x81\x40\x82\x50" /* １　１ */,
                                       "\x81\x7C" /* － */,
                                       "\x82\x60" /* Ａ */,
                                       "\x82\x4E" /* the code before ０ */,
                                       "\x82\x59" /* the code behind ９ */,
                                       "\x83\x50" /* ０ and 257 */,
                                       "\x82" /* a lead byte alone */,
                                       "\x81\x7C\x81\x40\x82\x50" /* －　１ */}) {
    // The empty optional sets a refused field apart from an empty one, which reads as 0.
    EXPECT_EQ(parseCsvNumber(field), std::nullopt) << "\"" << field << "\"";
  }
}

TEST(CsvRows, SkipsTheHeaderAndBlankLinesAndDropsTheCarriageReturnOfALineEnd) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::pair<int, std::string>> lineAndFirstField;
  };
  const std::string row1 = rowStartingWith("1");
  const std::string row2 = rowStartingWith("2");
  const Case cases[] = {
      {"empty file", "", {}},
      {"header without line feed", "a,b,c", {}},
      {"header only", "a,b,c\n", {}},
      {"header that looks like a row", row1 + "\n", {}},
      {"rows", "h\n" + row1 + "\n" + row2 + "\n", {{2, "1"}, {3, "2"}}},
      {"last row without line feed", "h\n" + row1 + "\n" + row2, {{2, "1"}, {3, "2"}}},
      {"CRLF", "h\r\n" + row1 + "\r\n" + row2 + "\r\n", {{2, "1"}, {3, "2"}}},
      {"CRLF, last row without line feed", "h\r\n" + row1 + "\r\n" + row2 + "\r", {{2, "1"}, {3, "2"}}},
      {"blank lines counted but skipped", "h\n\n" + row1 + "\n\r\n\n" + row2 + "\n\n", {{3, "1"}, {6, "2"}}},
      // Carriage returns alone, as the old Mac form of CSV ends its lines.
      {"CR only", "h\r" + row1 + "\r" + row2 + "\r", {{2, "1"}, {3, "2"}}},
      {"CR only, last row without line end", "h\r" + row1 + "\r" + row2, {{2, "1"}, {3, "2"}}},
      {"CR only, blank lines", "h\r\r" + row1 + "\r\r\r" + row2, {{3, "1"}, {6, "2"}}},
      {"CR first, then any line end", "h\r" + row1 + "\r\n" + row2 + "\n" + row1, {{2, "1"}, {3, "2"}, {4, "1"}}},
      {"CR alone only after the header", "h\n" + row1 + "\r" + row2 + "\n", {{2, "1"}}},
      {"CR alone after a header of CRLF", "h\r\n" + row1 + "\r" + row2 + "\r\n", {{2, "1"}}},
      // An empty row as spreadsheets save it.
      {"rows of only empty fields",
       "h\n" + std::string(17, ',') + "\n" + row1 + "\n,\n\"\",,\"\"\r\n" + row2,
       {{3, "1"}, {6, "2"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> got;
    for (const CsvRow& row : splitCsvRows(bytesOf(c.contents), fileName)) {
      got.emplace_back(row.line, row.fields[0]);
    }
    EXPECT_EQ(got, c.lineAndFirstField) << c.what;
  }
}

TEST(CsvRows, FieldsAreTheBytesBetweenCommasUnlessQuotedWholeAndAfterThe18thIgnored) {
  std::array<std::string, 18> fields;
  fields[0] = " 5 ";
  fields[2] = "\"" + fixtures::sjis::backslashKanji + "\"x";  // not a whole quoted field
  fields[3] = "a\rb";                                         // a carriage return inside a line is text
  // A quote alone is not a whole quoted field either, so it has to come back unchanged.
  fields[10] = "\"";
  fields[17] = "last";
  const std::string line = fixtures::csvLine(fields) + ",extra,\"more\"";
  const std::vector<CsvRow> rows = splitCsvRows(bytesOf(fixtures::stageInfoCsv({line})), fileName);
  ASSERT_EQ(rows.size(), 1U);
  // Comparing the whole array also proves that the fields left unset above come back empty.
  EXPECT_EQ(rows[0].fields, fields);
}

TEST(CsvRows, AShortRowIsAnErrorNamingItsLine) {
  const std::string contents = "h\n" + rowStartingWith("1") + "\n\n1,2,3\n" + rowStartingWith("2") + "\n";
  EXPECT_EQ(expectInputError([&] { (void)splitCsvRows(bytesOf(contents), fileName); }, fileName, ErrorPlace::atLine(4)),
            "ステージ情報.csv:4: 列が 18 個必要ですが、3 個しかありません。");
  // A line of blanks is not a blank line, nor is a row of blank fields.
  EXPECT_THROW((void)splitCsvRows(bytesOf("h\n \n"), fileName), InputError);
  EXPECT_THROW((void)splitCsvRows(bytesOf("h\n, ,\n"), fileName), InputError);
}

// The message of a table's refusal.
std::string refusalOf(const std::string& contents) {
  // The whole message is returned, so the tests can compare all its lines when a table has several
  // problems.
  return expectToolError([&] { (void)splitCsvRows(bytesOf(contents), fileName); }, ExitStatus::malformedInput,
                         "ステージ情報.csv:");
}

TEST(CsvRows, ALineBreakInACellIsOneProblemAtTheCellWithTheSpreadsheetsRow) {
  const std::string row = rowStartingWith("1");
  const std::string breakAt3 = "1,1,\"Stage\none\",,0,0,0,0,0,0,,,0,0,0,0,0,0";
  // In the last column, with the closing quote two lines on, and the row's
  // fields in the lines after the break.
  const std::string breakAt18 = "2,1,a,,0,0,0,0,0,0,,,0,0,0,0,0,\"5\n\n\"\"6\"\"\"";
  const std::string problemAt3 =
      "セルの中で改行されています（表計算ソフトの 2 行目）。セルの中の改行を消してから保存し直してください。";
  EXPECT_EQ(refusalOf("h\n" + breakAt3 + "\n" + row + "\n" + breakAt18 + "\n1,2\n"),
            "ステージ情報.csv:2:3: " + problemAt3 +
                "\nステージ情報.csv:5:18: セルの中で改行されています（表計算ソフトの 4 行目）。"
                "セルの中の改行を消してから保存し直してください。\n"
                "ステージ情報.csv:8: 列が 18 個必要ですが、2 個しかありません。");
  // Whatever the line ends.
  EXPECT_EQ(refusalOf("h\r\n1,1,\"Stage\r\none\",,0,0,0,0,0,0,,,0,0,0,0,0,0\r\n"),
            "ステージ情報.csv:2:3: " + problemAt3);
  EXPECT_EQ(refusalOf("h\r1,1,\"Stage\rone\",,0,0,0,0,0,0,,,0,0,0,0,0,0\r"), "ステージ情報.csv:2:3: " + problemAt3);
  // A line that closes an earlier line's field, and read alone opens one of
  // its own, which a short line behind it closes.
  std::string closesAndOpens = "a,\"b";
  // With 17 more fields the line has 19 when read alone, so it is not short; the line behind it,
  // with two fields, is.
  for (int field = 0; field < 17; ++field) {
    closesAndOpens += ",c";
  }
  EXPECT_EQ(refusalOf("h\n" + row + ",\"x\n" + closesAndOpens + "\nd\",e\n"),
            "ステージ情報.csv:3:2: セルの中で改行されています（表計算ソフトの 3 行目）。"
            "セルの中の改行を消してから保存し直してください。");
  // A quote inside a field that it does not start opens nothing.
  EXPECT_EQ(refusalOf("h\n" + rowStartingWith("a\"b") + "\nx\",y\n"),
            "ステージ情報.csv:3: 列が 18 個必要ですが、2 個しかありません。");
  // A quote that never closes: its line alone.
  EXPECT_EQ(refusalOf("h\n1,1,\"Stage\n" + row + "\n"), "ステージ情報.csv:2:3: " + problemAt3);
  // A header cell with a line break is part of the header.
  EXPECT_EQ(splitCsvRows(bytesOf("\"No\",\"World\nnumber\",h\n" + row + "\n"), fileName).at(0).line, 3);
  // Lines that each have their 18 fields are read one by one as before.
  const std::string openAtEnd = row + ",\"more";
  const std::vector<CsvRow> rows =
      splitCsvRows(bytesOf("h\n" + openAtEnd + "\n" + rowStartingWith("3\"") + "\n"), fileName);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[1].fields[0], "3\"");
}

TEST(CsvRows, ARowOfTabsOrSemicolonsIsSaidToBeSoWithHowToSaveItWithCommas) {
  const std::string howToSave =
      "で区切られています。区切りをコンマ（,）にして保存し直してください（Excel なら「CSV (コンマ区切り)」か"
      "「CSV UTF-8 (コンマ区切り)」、LibreOffice Calc なら「テキスト CSV」で区切りに「,」を選びます）。";
  EXPECT_EQ(refusalOf("h;w\n1;1;a;b\n1\t1\ta\n\"a,b\"\t1\t2\n1;2;3\t4\t5\n1,2;3\n"),
            "ステージ情報.csv:2: 項目がセミコロン（;）" + howToSave + "\nステージ情報.csv:3: 項目がタブ" + howToSave +
                "\nステージ情報.csv:4: 項目がタブ" + howToSave + "\nステージ情報.csv:5: 項目がタブ" + howToSave +
                "\nステージ情報.csv:6: 列が 18 個必要ですが、2 個しかありません。");
}

TEST(CsvFields, EachColumnIsNamedAsTheTableNamesIt) {
  // Columns count from 1, so the label at index 0 belongs to column 1. The last entry is a column
  // beyond the table's 18, which is named by its number only.
  const std::vector<std::string> labels = {"ステージ番号",
                                           "ワールド番号",
                                           "ノーマルのステージ名",
                                           "ノーマルの補足テキスト",
                                           "ノーマルの回数 1",
                                           "ノーマルの回数 2",
                                           "ノーマルの回数 3",
                                           "ノーマルの回数 4",
                                           "ノーマルの回数 5",
                                           "ノーマルの回数 6",
                                           "ハードのステージ名",
                                           "ハードの補足テキスト",
                                           "ハードの回数 1",
                                           "ハードの回数 2",
                                           "ハードの回数 3",
                                           "ハードの回数 4",
                                           "ハードの回数 5",
                                           "ハードの回数 6",
                                           "列 19"};
  for (std::size_t index = 0; index < labels.size(); ++index) {
    EXPECT_EQ(csvColumnLabel(static_cast<int>(index) + 1), labels[index]);
  }
}

TEST(CsvFields, ErrorsNameLineColumnAndWhatTheColumnHolds) {
  std::array<std::string, 18> fields;
  fields[0] = "x";
  fields[6] = "1 2";
  fields[14] = "-";
  fields[2] = std::string(100, 'n');
  // The length is given because a string built from the bare literal would end at the 0 byte and
  // hold just "a".
  fields[11] = std::string("a\0b", 3);
  const std::vector<CsvRow> rows =
      splitCsvRows(bytesOf(fixtures::stageInfoCsv({"", fixtures::csvLine(fields)})), fileName);
  ASSERT_EQ(rows.size(), 1U);
  const CsvRow& row = rows[0];
  // The message of a refusal of one field.
  const auto messageAt = [](int column, auto read) {
    return expectInputError(
        [&] {
          CsvProblems problems(fileName);
          read(problems);
          problems.throwIfAny();
        },
        fileName, ErrorPlace::atLine(3, column));
  };
  EXPECT_EQ(messageAt(1, [&](CsvProblems& problems) { (void)csvNumber(row, 1, problems); }),
            "ステージ情報.csv:3:1: ステージ番号は -2147483648 から 2147483647 までの整数で書いてください（\"x\" "
            "と書かれています）。");
  // rfind with position 0 can match only at the start, so a result of 0 means that the message
  // begins with this text.
  EXPECT_EQ(messageAt(7, [&](CsvProblems& problems) { (void)csvNumber(row, 7, problems); })
                .rfind("ステージ情報.csv:3:7: ノーマルの回数 3 は", 0),
            0U);
  EXPECT_EQ(messageAt(15, [&](CsvProblems& problems) { (void)csvNumber(row, 15, problems); })
                .rfind("ステージ情報.csv:3:15: ハードの回数 3 は", 0),
            0U);
  EXPECT_EQ(messageAt(3, [&](CsvProblems& problems) { (void)csvText(row, 3, 99, problems); }),
            "ステージ情報.csv:3:3: ノーマルのステージ名 \"" + std::string(24, 'n') +
                "…\" が長すぎます（Shift_JIS で 100 バイト、最大 99 バイト）。");
  EXPECT_EQ(messageAt(12, [&](CsvProblems& problems) { (void)csvText(row, 12, 99, problems); }),
            "ステージ情報.csv:3:12: ハードの補足テキストに 0 のバイトが含まれています。");
  CsvProblems none(fileName);
  // The limit itself is allowed: the same 100 bytes that were refused with a limit of 99 are
  // returned in full with 100.
  EXPECT_EQ(csvText(row, 3, 100, none), fields[2]);
  EXPECT_EQ(csvNumber(row, 2, none), 0);
  // Reading a good text and an empty number must leave nothing noted, or this would throw.
  EXPECT_NO_THROW(none.throwIfAny());
}

}  // namespace
}  // namespace stagegen
