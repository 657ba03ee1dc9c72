// Tables as spreadsheets save them: UTF-8 with or without a byte-order mark,
// UTF-16, quoted fields, full-width numbers, and every problem at once.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::csvLine;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::expectToolError;
using fixtures::stageInfoCsv;
using fixtures::StageRow;
using fixtures::stageRowFields;
namespace sjis = fixtures::sjis;

const std::string fileName = "ステージ情報.csv";
const std::string byteOrderMark = "\xEF\xBB\xBF";

// The samples are written in Shift_JIS and converted here, so both encodings of a table come from
// one source. A sample must be decodable in code page 932, since value() is taken without a check.
std::string utf8(const std::string& shiftJis) { return decodeCodePage932(shiftJis).value(); }

TEST(TableEncoding, IsUtf8WithItsMarkOrWhenValidWithACharacterOfThreeBytes) {
  struct Case {
    const char* what;
    std::string contents;
    TableEncoding encoding;
    std::size_t markSize;
  };
  // Without a mark, two things are needed for UTF-8: the whole contents must be valid, and some
  // character must take at least three bytes. ASCII alone therefore counts as Shift_JIS, which
  // reads the same, and 森 followed by a lone 0x82 fails the first condition.
  const Case cases[] = {
      {"empty", "", TableEncoding::shiftJis, 0},
      {"ASCII only", "h\n1,2,x\n", TableEncoding::shiftJis, 0},
      {"Shift_JIS", "h\n" + sjis::forest + sjis::cave + "\n", TableEncoding::shiftJis, 0},
      {"UTF-8 without its mark", "h\n森\n", TableEncoding::utf8, 0},
      {"UTF-8 with its mark", byteOrderMark + "h\n森\n", TableEncoding::utf8, 3},
      {"the mark alone", byteOrderMark, TableEncoding::utf8, 3},
      {"ASCII with the mark", byteOrderMark + "h\n1\n", TableEncoding::utf8, 3},
      {"a character of four bytes", "h\n😀\n", TableEncoding::utf8, 0},
      // Half-width katakana in Shift_JIS can be valid UTF-8 of two bytes.
      {"UTF-8 of two-byte characters only", "h\n\xC3\xA9\n", TableEncoding::shiftJis, 0},
      {"valid UTF-8 but for one byte", "h\n森\x82\n", TableEncoding::shiftJis, 0},
  };
  for (const Case& c : cases) {
    const TableText text = tableTextOf(bytesOf(c.contents), fileName);
    EXPECT_EQ(text.encoding, c.encoding) << c.what;
    // The mark is not part of the text handed on. For the mark alone, 3 bytes go in and 0 come
    // out.
    EXPECT_EQ(text.contents.size(), c.contents.size() - c.markSize) << c.what;
  }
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
  // Quotes count only when they open the field and the closing one is directly followed by a comma
  // or the line's end. A space after the closing quote, as in "a" ,c, makes them ordinary
  // characters. An opening quote that is never closed does not protect a comma, so "a,b splits
  // into two fields.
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
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    std::string line = c.line;
    // A row needs 18 columns, so the line is filled up with empty ones: a case of two fields gets
    // 16 more commas.
    for (std::size_t k = c.fields.size(); k < 18; ++k) {
      line += ",";
    }
    // The fields are copied into strings inside the callback, because the table's bytes are a
    // temporary that is gone after this statement. Only as many as the case lists are taken, which
    // leaves the padding out of the comparison.
    forEachCsvRow(bytesOf("h\n" + line + "\n"), fileName, [&](const CsvRow& row, CsvProblems&) {
      got.assign(row.fields.begin(), row.fields.begin() + static_cast<std::ptrdiff_t>(c.fields.size()));
    });
    EXPECT_EQ(got, c.fields) << c.line;
  }
}

TEST(TableProblems, EveryProblemIsReportedInLineAndColumnOrder) {
  // One row with five mistakes, set out of column order. The hard name in column 11 is among them
  // although the normal variant is read, as both names are checked in either variant.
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
  // The expected text runs by column, so the long name in column 11 comes last although it is
  // found before the bad counts in columns 5 and 10.
  const auto problemsOf = [](int line) {
    const std::string at = "ステージ情報.csv:" + std::to_string(line) + ":";
    return at +
           "1: ステージ番号は -2147483648 から 2147483647 までの整数で書いてください（\"１x\" と書かれています）。\n" +
           at + "2: ワールド番号は 1 から 10 までで書いてください（\"11\" と書かれています）。\n" + at +
           "5: ノーマルの回数 1は -2147483648 から 2147483647 までの整数で書いてください（\"－\" "
           "と書かれています）。\n" +
           at +
           "10: ノーマルの回数 6は -2147483648 から 2147483647 までの整数で書いてください（\"x\" "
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
// names of kanji, kana, half-width katakana, Greek (two bytes in UTF-8),
// quotes and commas; numbers half-width and full-width; short rows, blank
// lines, both line ends.
std::string randomTable(std::mt19937& random) {
  const auto pick = [&random](const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
  };
  // The draw is from 0 to 99, so chance(3) holds for 0, 1 and 2, which is 3 in 100.
  const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  // Half the tables hold mistakes.
  const bool mistakes = chance(50);
  // In a table without mistakes this is false whatever the percentage, so one draw at the top
  // decides for the whole table.
  const auto mistake = [&](int percent) { return mistakes && chance(percent); };
  // The last piece has 0x5C, the ASCII backslash, as its second byte, which goes wrong if bytes
  // are taken for characters.
  const std::vector<std::string> pieces = {sjis::forest, sjis::cave, "\x82\xA0", "\xB1\xB2", "\x83\x9F\x83\xA0",
                                           "a",          "1",        " ",        "\"",       ",",
                                           "\x81\x40",   "\x81\x60", "\x95\x5C"};
  const std::vector<std::string> digits = {"0", "7", "\x82\x4F", "\x82\x58", "\x82\x53"};
  // The empty string is listed twice to make it more likely: two picks in six give no sign.
  const std::vector<std::string> signs = {"", "", "-", "+", "\x81\x7C", "\x81\x7B"};
  const std::vector<std::string> blanks = {"", "", " ", "\t", "\x81\x40"};
  const auto text = [&] {
    std::string value;
    // A piece has at most 4 bytes, so 6 pieces stay within 24 bytes and fit anywhere. With 60
    // pieces a text can reach 240 bytes, too long for a stage name in readStageInfoTable but
    // within the 999 bytes the map reader takes.
    const int length = std::uniform_int_distribution<int>(0, mistake(5) ? 60 : 6)(random);
    for (int k = 0; k < length; ++k) {
      value += pick(pieces);
    }
    // As a mistake, a text with commas or quotes is left unquoted, and its commas then shift the
    // columns after it.
    if (value.find_first_of(",\"") != std::string::npos && !mistake(30)) {
      std::string quoted = "\"";
      // Going byte by byte is sound in Shift_JIS, because the second byte of a character is 0x40
      // or above and so cannot be a quote, 0x22.
      for (const char byte : value) {
        quoted += byte == '"' ? "\"\"" : std::string(1, byte);
      }
      value = quoted + "\"";
    }
    return value;
  };
  const auto number = [&](int largest) {
    std::string value = pick(blanks) + pick(signs);
    // Without mistakes a number has at least one digit. With length 0 a sign may be left standing
    // alone, which is not a number.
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
        // Two digits keep the totals small, while up to 12 digits can go past 32 bits.
        fields[static_cast<std::size_t>(column - 1)] = number(mistake(2) ? 12 : 2);
      }
    }
    std::string line = csvLine(fields);
    // Cutting at the first comma leaves only the stage number, which makes a short row.
    if (mistake(2)) {
      line = line.substr(0, line.find(','));
    }
    // A blank line is not a mistake, so it can turn up in any table.
    lines.push_back(chance(3) ? "" : line);
  }
  // The header text gives the UTF-8 form a character of three bytes even if there are no rows or
  // only ASCII ones. The test below relies on this when it expects the encoding to be recognised.
  return stageInfoCsv(lines, chance(50) ? "\r\n" : "\n", "No,World," + sjis::display);
}

// What each reader makes of a table: its results, or its refusal.
std::string readersResults(const std::string& table) {
  std::string results;
  // Runs one reader and returns its result, or adds the error text to the results and returns an
  // empty optional. Only InputError is caught, so another exception ends the test as a failure.
  const auto record = [&results](auto read) {
    using Result = decltype(read());
    try {
      return std::optional<Result>(read());
    } catch (const InputError& error) {
      results += std::string(error.what()) + "\n";
      return std::optional<Result>();
    }
  };
  const auto normal = record([&] { return readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Normal); });
  const auto hard = record([&] { return readStageInfoTable(bytesOf(table), fileName, PaletteVariant::Hard); });
  const auto map = record([&] { return readMapStageInfos(bytesOf(table), fileName); });
  // Both variants give the same type and can share a loop; the map reader's list has its own
  // below. Names are written as the Shift_JIS bytes the readers return, so the string does not
  // depend on the encoding of the table.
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
  return results;
}

TEST(Utf8Tables, EveryRandomTableInUtf8GivesWhatItGivesInShiftJis) {
  // The fixed seed repeats the same run with a given library. Standard distributions may differ
  // between libraries, which is why the counts at the end have wide bounds.
  std::mt19937 random(18);
  int refused = 0;
  for (int table = 0; table < 400; ++table) {
    const std::string shiftJis = randomTable(random);
    const std::string results = readersResults(shiftJis);
    // The file name followed by a colon appears only in error texts. A table counts once, however
    // many of the three readers refuse it.
    refused += results.find("ステージ情報.csv:") != std::string::npos ? 1 : 0;
    SCOPED_TRACE(shiftJis);
    ASSERT_EQ(tableTextOf(bytesOf(utf8(shiftJis)), fileName).encoding, TableEncoding::utf8);
    ASSERT_EQ(readersResults(utf8(shiftJis)), results);
    ASSERT_EQ(readersResults(byteOrderMark + utf8(shiftJis)), results);
  }
  // Both kinds of table were met.
  EXPECT_GT(refused, 50);
  // About 200 of the 400 tables may hold mistakes, and some of those turn out readable. A count
  // outside these bounds would mean that the generator hardly tests one of the two outcomes.
  EXPECT_LT(refused, 350);
}

}  // namespace
}  // namespace stagegen
