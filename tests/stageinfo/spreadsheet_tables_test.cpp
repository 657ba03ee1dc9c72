// Tables as spreadsheets save them: UTF-8 with or without a byte-order mark,
// UTF-16, quoted fields, full-width numbers, and every problem at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "stageinfo/csv_rows.hpp"
#include "stageinfo/map_stage_infos.hpp"
#include "stageinfo/stage_info_table.hpp"
#include "stageinfo/table_encoding.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/recorded_notices.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::csvLine;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::expectToolError;
using fixtures::RecordedNotices;
using fixtures::stageInfoCsv;
using fixtures::StageRow;
using fixtures::stageRowFields;
namespace sjis = fixtures::sjis;

const std::string fileName = "ステージ情報.csv";
const std::string byteOrderMark = "\xEF\xBB\xBF";

// The samples are written in Shift_JIS and converted here, so both encodings of a table come from
// one source. A sample must be decodable in code page 932, since value() is taken without a check.
std::string utf8(const std::string& shiftJis) { return decodeCodePage932(shiftJis).value(); }

// The notice of a reading that is not certain.
const std::string uncertainReading =
    "ステージ情報.csv: BOM のない UTF-8 として読みました（Shift_JIS としても読めるバイトです）。確実にするには、"
    "BOM 付きの UTF-8 か Shift_JIS で保存し直してください（Shift_JIS の表なら、1 行目の見出しにかなを入れても"
    "確実になります）。\n";

TEST(TableEncoding, IsUtf8WithItsMarkOrWhenValidAndBeyondAsciiAndSaysSoWhereShiftJisReadsToo) {
  struct Case {
    const char* what;
    std::string contents;
    TableEncoding encoding;
    std::size_t markSize;
    bool notice;
  };
  const Case cases[] = {
      {"empty", "", TableEncoding::shiftJis, 0, false},
      {"ASCII only", "h\n1,2,x\n", TableEncoding::shiftJis, 0, false},
      {"Shift_JIS", "h\n" + sjis::forest + sjis::cave + "\n", TableEncoding::shiftJis, 0, false},
      // Half-width katakana that are no UTF-8: ｱｲ.
      {"Shift_JIS, half-width", "h\n\xB1\xB2\n", TableEncoding::shiftJis, 0, false},
      {"valid UTF-8 but for one byte", "h\n森\x82\n", TableEncoding::shiftJis, 0, false},
      {"valid UTF-8 but for a byte 80", "h\n森\x80\n", TableEncoding::shiftJis, 0, false},
      {"UTF-8 that Shift_JIS cannot read", "h\nステージ\n", TableEncoding::utf8, 0, false},
      {"UTF-8 with its mark", byteOrderMark + "h\n森\n", TableEncoding::utf8, 3, false},
      {"the mark alone", byteOrderMark, TableEncoding::utf8, 3, false},
      {"ASCII with the mark", byteOrderMark + "h\n1\n", TableEncoding::utf8, 3, false},
      {"a character of four bytes", "h\n😀\n", TableEncoding::utf8, 0, false},
      {"two-byte characters only, no Shift_JIS", "h\nπ\n", TableEncoding::utf8, 0, false},
      // Bytes that read both ways: the reading is said.
      {"UTF-8 that Shift_JIS reads too", "h\n森\n", TableEncoding::utf8, 0, true},
      {"two-byte characters only", "h\nStage α1,β±2,§1,¶7\n", TableEncoding::utf8, 0, true},
      // ﾎｼ in Shift_JIS is μ in UTF-8.
      {"Shift_JIS half-width katakana that are UTF-8",
       "h\n\xCE\xBC"
       "1\n",
       TableEncoding::utf8, 0, true},
  };
  for (const Case& c : cases) {
    RecordedNotices notices;
    const TableText text = tableTextOf(bytesOf(c.contents), fileName, notices.sink());
    EXPECT_EQ(text.encoding, c.encoding) << c.what;
    EXPECT_EQ(text.contents.size(), c.contents.size() - c.markSize) << c.what;
    EXPECT_EQ(notices.text, c.notice ? uncertainReading : "") << c.what;
  }
}

TEST(TableEncoding, ATableOfTwoByteUtf8CharactersGivesTheNamesTypedAndSaysHowItWasRead) {
  // α, ± and § are 83 BF, 81 7D and 81 98 in Shift_JIS; read as Shift_JIS,
  // their UTF-8 bytes would be half-width katakana (ﾎｱ, ﾂｱ, ﾂｧ).
  const std::string table = "No,World,Name\n" + csvLine(StageRow{1, 1, "Stage α1", "β±2", {}, "§1", "", {}}) + "\n";
  RecordedNotices notices;
  EXPECT_EQ(readMapStageInfos(bytesOf(table), fileName, notices.sink()), (std::vector<MapStageInfo>{{1,
                                                                                                     "Stage \x83\xBF"
                                                                                                     "1",
                                                                                                     "\x83\xC0\x81\x7D"
                                                                                                     "2",
                                                                                                     "\x81\x98"
                                                                                                     "1",
                                                                                                     ""}}));
  EXPECT_EQ(notices.text, uncertainReading);
  // A Shift_JIS table that reads as UTF-8 (ﾃｽ is ý) is refused for a
  // character that Shift_JIS lacks, and the notice says why.
  RecordedNotices refused;
  EXPECT_EQ(
      expectInputError(
          [&] {
            (void)readStageInfoTable(bytesOf(stageInfoCsv({csvLine(StageRow{1, 1, "\xC3\xBD", "", {}, "", "", {}})})),
                                     fileName, PaletteVariant::Normal, refused.sink());
          },
          fileName, ErrorPlace::atLine(2, 3)),
      "ステージ情報.csv:2:3: ノーマルのステージ名 \"ý\" に Shift_JIS で表せない文字があります: 「ý」（U+00FD）。");
  EXPECT_EQ(refused.text, uncertainReading);
}

TEST(TableEncoding, Utf16IsRefusedWithHowToSaveTheTableInstead) {
  // The two marks are the little-endian and the big-endian form, and both must lead to the same
  // advice.
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    const std::string message =
        expectToolError([&] { (void)tableTextOf(bytesOf(mark + "h\0\n\0"), fileName); }, ExitStatus::malformedInput,
                        "ステージ情報.csv: UTF-16 で保存されたファイルは読めません");
    EXPECT_NE(message.find("「CSV UTF-8 (コンマ区切り)」"), std::string::npos) << message;
  }
}

// The tables of the other tests here, in Shift_JIS.
std::vector<std::string> sampleLines() {
  // This row tests numbers typed with a Japanese input method: full-width digits and signs, and
  // ideographic spaces (0x81 0x40) around a number. It must read as stage 2 with the counts 12, -4
  // and 6, followed by zeros.
  std::array<std::string, 18> fullWidth = stageRowFields(StageRow{2, 1, sjis::cave, sjis::note, {}, "", "", {}});
  fullWidth[0] = "\x82\x51";                          // ２
  fullWidth[4] = "\x81\x40\x82\x50\x82\x51\x81\x40";  // 　１２　
  fullWidth[5] = "\x81\x7C\x82\x53";                  // －４
  fullWidth[6] = "\x81\x7B\x82\x55";                  // ＋６
  return {
      csvLine(StageRow{1, 1, sjis::forest, sjis::display, {1, 2, 3, 4, 5, 6}, sjis::cave, sjis::note, {6, 5, 4}}),
      csvLine(fullWidth),
      csvLine(StageRow{3, 10, "\"" + sjis::mountain + ",1\"", "", {}, "", "\"" + sjis::backslashKanji + "\"\"x\"", {}}),
      csvLine(StageRow{4, 1, "", "", {}, "", "", {}}),
  };
}

TEST(Utf8Tables, GiveTheResultsOfTheSameTableInShiftJis) {
  // The header holds Japanese text as well, so the conversion to UTF-8 covers the line that is not
  // read as a stage.
  const std::string shiftJis = stageInfoCsv(sampleLines(), "\r\n", "No,World," + sjis::display);
  // The form without a mark has to be recognised by its contents and the other by its mark. Both
  // must then give results equal to those of the Shift_JIS bytes, names included.
  for (const std::string& form : {utf8(shiftJis), byteOrderMark + utf8(shiftJis)}) {
    for (const PaletteVariant variant : {PaletteVariant::Normal, PaletteVariant::Hard}) {
      EXPECT_EQ(readStageInfoTable(bytesOf(form), fileName, variant),
                readStageInfoTable(bytesOf(shiftJis), fileName, variant));
    }
    EXPECT_EQ(readMapStageInfos(bytesOf(form), fileName), readMapStageInfos(bytesOf(shiftJis), fileName));
  }
  // Equal results could still be equally wrong, so the Shift_JIS ones are checked by value. World
  // 1 gets stages 1, 2 and 4, the last one unnamed but kept by this reader. The map reader drops
  // stage 4, so its third entry is stage 3, whose hard note had a doubled quote.
  const StageInfoTable normal = readStageInfoTable(bytesOf(shiftJis), fileName, PaletteVariant::Normal);
  ASSERT_EQ(normal.stagesByWorld[0].size(), 3U);
  EXPECT_EQ(normal.stagesByWorld[0][1], (StageInfo{sjis::cave, 2, {12, -4, 6, 0, 0, 0}}));
  EXPECT_EQ(normal.stagesByWorld[9].at(0).name, sjis::mountain + ",1");
  EXPECT_EQ(readMapStageInfos(bytesOf(shiftJis), fileName).at(2).hardNote, sjis::backslashKanji + "\"x");
}

TEST(Utf8Tables, LengthsAreThoseOfTheShiftJisBytes) {
  const std::string kanji = utf8(sjis::forest);
  std::string longest;  // 99 bytes in Shift_JIS, 148 in UTF-8
  for (int k = 0; k < 49; ++k) {
    longest += kanji;
  }
  longest += "1";
  const auto table = [](const std::string& name) {
    // The 森 in the header has three bytes in UTF-8, so the table is taken as UTF-8 without needing
    // a mark.
    return bytesOf(stageInfoCsv({csvLine(StageRow{1, 1, name, "", {}, "", "", {}})}, "\n", "森"));
  };
  EXPECT_EQ(readStageInfoTable(table(longest), fileName, PaletteVariant::Normal).stagesByWorld[0].at(0).name.size(),
            99U);
  // Replacing the final one-byte digit with a fiftieth kanji gives 50 × 2 = 100 bytes in
  // Shift_JIS, one more than allowed. The message must give that length and not the 150 bytes the
  // name has in UTF-8.
  const std::string tooLong = longest.substr(0, longest.size() - 1) + kanji;
  EXPECT_EQ(expectInputError([&] { (void)readStageInfoTable(table(tooLong), fileName, PaletteVariant::Normal); },
                             fileName, ErrorPlace::atLine(2, 3)),
            "ステージ情報.csv:2:3: ノーマルのステージ名 \"森森森森森森森森森森森森森森森森森森森森森森森森…\" "
            "が長すぎます（Shift_JIS で 100 バイト、最大 99 バイト）。");
}

TEST(Utf8Tables, ACharacterThatShiftJisCannotHoldIsNamedWithItsStandIn) {
  struct Case {
    std::string name;
    std::string problem;
  };
  // The first character has a look-alike that code page 932 can hold, so the message offers it; é
  // has none and is only named. The third name ends in a character cut off after two of its three
  // bytes, which is shown as escapes because it cannot be decoded.
  const Case cases[] = {
      {"草原〜1",
       "ノーマルのステージ名 \"草原〜1\" に Shift_JIS で表せない文字があります: 「〜」（U+301C、代わりに「～」U+FF5E "
       "が使えます）。"},
      {"Café", "ノーマルのステージ名 \"Café\" に Shift_JIS で表せない文字があります: 「é」（U+00E9）。"},
      {"森\xE3\x81", "ノーマルのステージ名 \"森\\xE3\\x81\" に UTF-8 として読めないバイトがあります。"},
  };
  for (const Case& c : cases) {
    // The mark is needed here. Café has no character of three bytes and the cut-off name is not
    // valid UTF-8, so without it both tables would be taken as Shift_JIS and not reach these
    // errors.
    const std::string table = byteOrderMark + stageInfoCsv({csvLine(StageRow{1, 1, c.name, "", {}, "", "", {}})});
    EXPECT_EQ(expectInputError([&] { (void)readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Normal); },
                               fileName, ErrorPlace::atLine(2, 3)),
              "ステージ情報.csv:2:3: " + c.problem);
  }
  // A column that the reader does not use is not converted.
  const std::string table = stageInfoCsv({csvLine(StageRow{1, 1, "森", "〜", {}, "", "〜", {}})});
  // The 〜 stands in both note columns, 4 and 12, which this reader leaves alone. The same
  // character in column 3 is refused above.
  EXPECT_EQ(readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Normal).stagesByWorld[0].at(0).name,
            sjis::forest);
}

TEST(QuotedFields, AFieldQuotedWholeIsItsContentAndAnyOtherKeepsItsQuotes) {
  struct Case {
    std::string line;  // the first fields of a row
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",c", {"say \"hi\"", "c"}},
      {"\"\",c", {"", "c"}},
      {"\"\"\"\",c", {"\"", "c"}},
      {"a,\"b\"", {"a", "b"}},
      {"\"a\"b,c", {"\"a\"b", "c"}},
      {"\"a,b", {"\"a", "b"}},
      {"a\"b\",c", {"a\"b\"", "c"}},
      {"\"a\" ,c", {"\"a\" ", "c"}},
      {"\"a\"\",c", {"\"a\"\"", "c"}},
      {"\"" + sjis::backslashKanji + "\"," + sjis::cave, {sjis::backslashKanji, sjis::cave}},
      // The last field of the line.
      {std::string(17, ',') + "\"z,\"\"\"",
       {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "z,\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    std::string line = c.line;
    for (std::size_t k = c.fields.size(); k < 18; ++k) {
      line += ",";
    }
    forEachCsvRow(bytesOf("h\n" + line + "\n"), fileName, {}, [&](const CsvRow& row, CsvProblems&) {
      got.assign(row.fields.begin(), row.fields.begin() + static_cast<std::ptrdiff_t>(c.fields.size()));
    });
    EXPECT_EQ(got, c.fields) << c.line;
  }
}

TEST(TableProblems, EveryProblemIsReportedInLineAndColumnOrder) {
  std::array<std::string, 18> bad = stageRowFields(StageRow{1, 1, "n", "", {}, "", "", {}});
  bad[0] = "\x82\x50x";  // １x
  bad[1] = "11";
  bad[9] = "x";
  bad[4] = "\x81\x7C";              // －
  bad[10] = std::string(100, 'h');  // read before the counts
  const std::vector<std::string> lines = {csvLine(bad), csvLine(StageRow{2, 1, "n", "", {}, "", "", {}}), "1,2",
                                          csvLine(bad)};
  const std::string message =
      expectToolError([&] { (void)readStageInfoTable(bytesOf(stageInfoCsv(lines)), fileName, PaletteVariant::Normal); },
                      ExitStatus::malformedInput, "ステージ情報.csv:2:1: ");
  const auto problemsOf = [](int line) {
    const std::string at = "ステージ情報.csv:" + std::to_string(line) + ":";
    return at +
           "1: ステージ番号は -2147483648 から 2147483647 までの整数で書いてください（\"１x\" と書かれています）。\n" +
           at + "2: ワールド番号は 1 から 10 までで書いてください（\"11\" と書かれています）。\n" + at +
           "5: ノーマルの回数 1 は -2147483648 から 2147483647 までの整数で書いてください（\"－\" "
           "と書かれています）。\n" +
           at +
           "10: ノーマルの回数 6 は -2147483648 から 2147483647 までの整数で書いてください（\"x\" "
           "と書かれています）。\n" +
           at +
           "11: ハードのステージ名 \"hhhhhhhhhhhhhhhhhhhhhhhh…\" が長すぎます（Shift_JIS で 100 バイト、最大 99 "
           "バイト）。";
  };
  EXPECT_EQ(message,
            problemsOf(2) + "\nステージ情報.csv:4: 列が 18 個必要ですが、2 個しかありません。\n" + problemsOf(5));
  // The same table in UTF-8 says the same.
  EXPECT_EQ(expectToolError(
                [&] { (void)readStageInfoTable(bytesOf(utf8(stageInfoCsv(lines))), fileName, PaletteVariant::Normal); },
                ExitStatus::malformedInput, "ステージ情報.csv:2:1: "),
            message);
}

TEST(TableProblems, TwentyAreListedAndThenHowManyMoreThereAre) {
  std::vector<std::string> lines;
  for (int line = 0; line < 25; ++line) {
    lines.push_back("x");
  }
  const std::string message = expectToolError([&] { (void)readMapStageInfos(bytesOf(stageInfoCsv(lines)), fileName); },
                                              ExitStatus::malformedInput, "ステージ情報.csv:2: ");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 20);
  EXPECT_NE(message.find("ステージ情報.csv:21: "), std::string::npos);
  EXPECT_EQ(message.find("ステージ情報.csv:22: "), std::string::npos);
  EXPECT_EQ(message.substr(message.rfind('\n') + 1), "ステージ情報.csv: ほかにも 5 件の誤りがあります。");
}

TEST(TableProblems, AFieldIsQuotedAsTypedWhateverItsCharacters) {
  struct Case {
    std::string field;
    std::string quoted;
  };
  // Readable characters appear as themselves, while a control character or bytes that cannot be
  // decoded appear as \x escapes. A long field is cut after 24 characters: of 30 nines, 24 are
  // shown and then an ellipsis.
  const Case cases[] = {
      {"", "（空です）"},
      {"\x82\x50\x83\x41", "（\"１ア\" と書かれています）"},
      {"\xB1" + std::string("\t"), "（\"ｱ\\x09\" と書かれています）"},
      {"\x85\x40", "（\"\\x85\\x40\" と書かれています）"},
      {std::string(30, '9'), "（\"" + std::string(24, '9') + "…\" と書かれています）"},
  };
  for (const Case& c : cases) {
    std::array<std::string, 18> fields = stageRowFields(StageRow{1, 1, "n", "", {}, "", "", {}});
    fields[1] = c.field;
    const std::string message = expectInputError(
        [&] { (void)readStageInfoTable(bytesOf(stageInfoCsv({csvLine(fields)})), fileName, PaletteVariant::Hard); },
        fileName, ErrorPlace::atLine(2, 2));
    // The last opening bracket starts the part that quotes the field, so the comparison covers
    // everything from there to the end of the message.
    EXPECT_EQ(message.substr(message.rfind("（")), c.quoted + "。") << message;
  }
}

// A random table in Shift_JIS of what authors write, mistakes among it:
// names of the kind's pieces (kanji, kana, half-width katakana, Greek, quotes
// and commas, say); numbers of its digits, signs and blanks; short rows, blank
// lines, both line ends.
struct RandomTable {
  std::vector<std::string> lines;  // a blank line is ""
  std::string lineEnd;
};

struct TableKind {
  std::vector<std::string> pieces;
  std::vector<std::string> digits;
  std::vector<std::string> signs;
  std::vector<std::string> blanks;
};

RandomTable randomTable(std::mt19937& random, const TableKind& kind) {
  const auto pick = [&random](const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
  };
  const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  // Half the tables hold mistakes.
  const bool mistakes = chance(50);
  const auto mistake = [&](int percent) { return mistakes && chance(percent); };
  const std::vector<std::string>& pieces = kind.pieces;
  const std::vector<std::string>& digits = kind.digits;
  const std::vector<std::string>& signs = kind.signs;
  const std::vector<std::string>& blanks = kind.blanks;
  const auto text = [&] {
    std::string value;
    const int length = std::uniform_int_distribution<int>(0, mistake(5) ? 60 : 6)(random);
    for (int k = 0; k < length; ++k) {
      value += pick(pieces);
    }
    if (value.find_first_of(",\"") != std::string::npos && !mistake(30)) {
      std::string quoted = "\"";
      for (const char byte : value) {
        quoted += byte == '"' ? "\"\"" : std::string(1, byte);
      }
      value = quoted + "\"";
    }
    return value;
  };
  const auto number = [&](int largest) {
    std::string value = pick(blanks) + pick(signs);
    const int length = std::uniform_int_distribution<int>(mistake(10) ? 0 : 1, largest)(random);
    for (int k = 0; k < length; ++k) {
      value += pick(digits);
    }
    return value + pick(blanks) + (mistake(3) ? "x" : "");
  };
  std::vector<std::string> lines;
  const int rows = std::uniform_int_distribution<int>(0, 30)(random);
  for (int row = 0; row < rows; ++row) {
    std::array<std::string, 18> fields;
    fields[0] = number(3);
    fields[1] = !mistake(5) ? std::to_string(std::uniform_int_distribution<int>(1, 10)(random)) : number(2);
    for (const int column : {3, 4, 11, 12}) {
      fields[static_cast<std::size_t>(column - 1)] = text();
    }
    for (const int first : {5, 13}) {
      for (int column = first; column < first + 6; ++column) {
        fields[static_cast<std::size_t>(column - 1)] = number(mistake(2) ? 12 : 2);
      }
    }
    std::string line = csvLine(fields);
    if (mistake(2)) {
      line = line.substr(0, line.find(','));
    }
    lines.push_back(chance(3) ? "" : line);
  }
  return {lines, chance(50) ? "\r\n" : "\n"};
}

// The tables read before spreadsheets were: a Shift_JIS text of these pieces
// is never valid UTF-8, as the first byte beyond ASCII of each piece (0x81 to
// 0x9F, or ｱ 0xB1) starts no UTF-8 character and no piece ends with a byte
// that starts one. Numbers half-width and full-width.
const TableKind kanaAndKanji = {{sjis::forest, sjis::cave, "\x82\xA0", "\xB1\xB2", "\x83\x9F\x83\xA0", "a", "1", " ",
                                 "\"", ",", "\x81\x40", "\x81\x60", "\x95\x5C"},
                                {"0", "7", "\x82\x4F", "\x82\x58", "\x82\x53"},
                                {"", "", "-", "+", "\x81\x7C", "\x81\x7B"},
                                {"", "", " ", "\t", "\x81\x40"}};
// Names of characters of two bytes in UTF-8 that Shift_JIS holds, α β Ω ± §
// ¶ ° ÷ а Я, among ASCII, and numbers of ASCII: in UTF-8 their bytes also
// read as Shift_JIS. With π among them, whose bytes do not, they do not.
const TableKind twoByteCharacters = {
    {"\x83\xBF", "\x83\xC0", "\x83\xB6", "\x81\x7D", "\x81\x98", "\x81\xF7", "\x81\x8B", "\x81\x80", "\x84\x70",
     "\x84\x60", "a", "b", "1", "2", " ", " ", "\"", ",", "Stage"},
    {"0", "7"},
    {"", "", "-", "+"},
    {"", "", " ", "\t"}};
TableKind withPi(TableKind kind) {
  kind.pieces.push_back("\x83\xCE");
  return kind;
}

// The table's text with `lineEnd`, a blank line written as `blankLine`.
std::string tableText(
    const RandomTable& table, const std::string& header, const std::string& lineEnd,
    const std::function<std::string()>& blankLine = [] { return std::string(); }) {
  std::vector<std::string> lines = table.lines;
  for (std::string& line : lines) {
    if (line.empty()) {
      line = blankLine();
    }
  }
  return stageInfoCsv(lines, lineEnd, header);
}

// What each reader makes of a table: its results, or its refusal; and what
// they said of its reading.
struct ReadersResults {
  std::string results;
  std::string notices;
};

ReadersResults readersResults(const std::string& table) {
  std::string results;
  RecordedNotices notices;
  const auto record = [&results](auto read) {
    using Result = decltype(read());
    try {
      return std::optional<Result>(read());
    } catch (const InputError& error) {
      results += std::string(error.what()) + "\n";
      return std::optional<Result>();
    }
  };
  const auto normal =
      record([&] { return readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Normal, notices.sink()); });
  const auto hard =
      record([&] { return readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Hard, notices.sink()); });
  const auto map = record([&] { return readMapStageInfos(bytesOf(table), fileName, notices.sink()); });
  for (const auto* result : {&normal, &hard}) {
    if (*result) {
      for (const auto& world : (*result)->stagesByWorld) {
        for (const StageInfo& stage : world) {
          results += stage.name + "/" + std::to_string(stage.stageNumber);
          for (const std::int32_t count : stage.counts) {
            results += "," + std::to_string(count);
          }
          results += "\n";
        }
      }
      for (const std::int32_t total : (*result)->totals) {
        results += std::to_string(total) + " ";
      }
    }
  }
  if (map) {
    for (const MapStageInfo& stage : *map) {
      results += std::to_string(stage.stageNumber) + "/" + stage.normalName + "/" + stage.normalNote + "/" +
                 stage.hardName + "/" + stage.hardNote + "\n";
    }
  }
  return {results, notices.text};
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The table in UTF-8, with and without the mark, with CR-only line ends and
// with its blank lines as rows of empty fields reads as the table itself: the
// same results or the same refusal. `certain` is whether the bytes of UTF-8
// without the mark read only as UTF-8.
void expectEveryFormReadsAlike(const std::string& shiftJis, const ReadersResults& read, const std::string& crOnly,
                               const std::string& emptyRows) {
  SCOPED_TRACE(shiftJis);
  const std::string utf8Text = utf8(shiftJis);
  ASSERT_EQ(tableTextOf(bytesOf(utf8Text), fileName).encoding,
            isAscii(utf8Text) ? TableEncoding::shiftJis : TableEncoding::utf8);
  const ReadersResults utf8Read = readersResults(utf8Text);
  ASSERT_EQ(utf8Read.results, read.results);
  // Said once for each of the three readings when the bytes read both ways.
  const bool bothWays = !isAscii(utf8Text) && isCodePage932Text(utf8Text);
  ASSERT_EQ(utf8Read.notices, bothWays ? uncertainReading + uncertainReading + uncertainReading : "");
  const ReadersResults marked = readersResults(byteOrderMark + utf8Text);
  ASSERT_EQ(marked.results, read.results);
  ASSERT_EQ(marked.notices, "");
  ASSERT_EQ(readersResults(crOnly).results, read.results);
  ASSERT_EQ(readersResults(emptyRows).results, read.results);
}

TEST(Utf8Tables, EveryRandomTableInEveryFormGivesWhatItGivesInShiftJis) {
  std::mt19937 random(18);
  // The forms and the tables of two-byte characters draw from their own
  // generator, so that the tables above stay those they were.
  std::mt19937 forms(31);
  const auto emptyRow = [&forms] {
    const int commas = std::uniform_int_distribution<int>(1, 20)(forms);
    return commas == 20 ? std::string("\"\",,\"\"") : std::string(static_cast<std::size_t>(commas), ',');
  };
  const std::string header = "No,World," + sjis::display;
  int refused = 0;
  int saidBothWays = 0;
  int certainUtf8 = 0;
  int brokenCells = 0;
  for (int table = 0; table < 400; ++table) {
    const RandomTable shiftJisTable = randomTable(random, kanaAndKanji);
    const std::string shiftJis = tableText(shiftJisTable, header, shiftJisTable.lineEnd);
    const ReadersResults read = readersResults(shiftJis);
    refused += read.results.find("ステージ情報.csv:") != std::string::npos ? 1 : 0;
    ASSERT_EQ(read.notices, "") << shiftJis;
    expectEveryFormReadsAlike(shiftJis, read, tableText(shiftJisTable, header, "\r"),
                              tableText(shiftJisTable, header, shiftJisTable.lineEnd, emptyRow));

    // A line break in a cell of a row, now and then: one refusal at the cell
    // in every form.
    RandomTable broken = shiftJisTable;
    for (std::string& line : broken.lines) {
      if (!line.empty() && std::uniform_int_distribution<int>(0, 99)(forms) < 5) {
        line = "\"" + sjis::forest + "\n" + sjis::cave + "\"," + line;
      }
    }
    if (broken.lines != shiftJisTable.lines) {
      const std::string brokenText = tableText(broken, header, broken.lineEnd);
      const ReadersResults brokenRead = readersResults(brokenText);
      ASSERT_NE(brokenRead.results.find("セルの中で改行されています"), std::string::npos) << brokenText;
      ++brokenCells;
      expectEveryFormReadsAlike(brokenText, brokenRead, tableText(broken, header, "\r"),
                                tableText(broken, header, broken.lineEnd, emptyRow));
    }

    // Names of characters of two bytes in UTF-8 under a header of ASCII: in
    // UTF-8 such a table often reads as Shift_JIS too.
    const RandomTable twoByte = randomTable(forms, table % 2 == 0 ? twoByteCharacters : withPi(twoByteCharacters));
    const std::string twoByteShiftJis = tableText(twoByte, "No,World,Name", twoByte.lineEnd);
    const ReadersResults twoByteRead = readersResults(twoByteShiftJis);
    ASSERT_EQ(twoByteRead.notices, "") << twoByteShiftJis;
    expectEveryFormReadsAlike(twoByteShiftJis, twoByteRead, tableText(twoByte, "No,World,Name", "\r"),
                              tableText(twoByte, "No,World,Name", twoByte.lineEnd, emptyRow));
    const std::string twoByteUtf8 = utf8(twoByteShiftJis);
    if (!isAscii(twoByteUtf8)) {
      (isCodePage932Text(twoByteUtf8) ? saidBothWays : certainUtf8) += 1;
    }
  }
  // Every kind of table was met.
  EXPECT_GT(refused, 50);
  EXPECT_LT(refused, 350);
  EXPECT_GT(brokenCells, 50);
  EXPECT_GT(saidBothWays, 20);
  EXPECT_GT(certainUtf8, 20);
}

}  // namespace
}  // namespace stagegen
