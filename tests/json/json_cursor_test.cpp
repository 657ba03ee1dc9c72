#include "json/json_cursor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec/input_error.hpp"
#include "json/json_text.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using Kind = JsonCursor::Kind;

std::string shownNumber(const JsonNumber& number) {
  if (!number.integer) {
    return "real";
  }
  return (number.negative ? "-" : "") + std::to_string(number.magnitude);
}

std::string shownString(const std::string& utf8) { return '"' + utf8 + '"'; }

// How echo reads an object: by its keys, found one at a time with
// leaveObject (coming back to the object's start with a mark) and then read
// in the reverse order, so that each but the last is one the cursor passed;
// or in the text's order, with nextMember.
enum class Way { byKey, inOrder };

std::string shownLiteral(JsonCursor::Literal literal) {
  switch (literal) {
    case JsonCursor::Literal::null:
      return "null";
    case JsonCursor::Literal::falseValue:
      return "false";
    case JsonCursor::Literal::trueValue:
      return "true";
  }
  return "?";
}

// The value at the cursor in a compact form of its own, read through every
// way the cursor offers.
std::string echo(JsonCursor& cursor, Way way) {
  switch (cursor.peek()) {
    case Kind::object: {
      std::vector<std::string> keys;
      std::vector<std::string> values;
      if (way == Way::inOrder) {
        cursor.enterObject();
        while (const std::optional<std::string> key = cursor.nextMember()) {
          keys.push_back(*key);
          values.push_back(echo(cursor, way));
        }
        EXPECT_EQ(cursor.leaveObject(), std::nullopt);
      } else {
        const JsonCursor::Mark start = cursor.mark();
        for (;;) {
          cursor.returnTo(start);
          cursor.enterObject();
          for (const std::string& key : keys) {
            EXPECT_TRUE(cursor.findMember(key)) << key;
            cursor.skipValue();
          }
          const std::optional<std::string> next = cursor.leaveObject();
          if (!next) {
            break;
          }
          keys.push_back(*next);
        }
        cursor.returnTo(start);
        cursor.enterObject();
        values.resize(keys.size());
        for (std::size_t index = keys.size(); index-- > 0;) {
          EXPECT_TRUE(cursor.findMember(keys[index])) << keys[index];
          values[index] = echo(cursor, way);
        }
        EXPECT_FALSE(cursor.findMember("absent"));
        EXPECT_EQ(cursor.leaveObject(), std::nullopt);
      }
      std::string shown = "{";
      for (std::size_t index = 0; index < keys.size(); ++index) {
        shown += (index == 0 ? "" : ",") + shownString(keys[index]) + ":" + values[index];
      }
      return shown + "}";
    }
    case Kind::array: {
      const std::size_t count = cursor.countElements();
      cursor.enterArray();
      std::string shown = "[";
      std::size_t index = 0;
      for (; cursor.toElement(index); ++index) {
        EXPECT_TRUE(cursor.toElement(index));  // stays on the element
        shown += (index == 0 ? "" : ",") + echo(cursor, way);
      }
      EXPECT_FALSE(cursor.toElement(index));
      cursor.leaveArray();
      EXPECT_EQ(index, count);
      return shown + "]";
    }
    case Kind::string: {
      std::string utf8;
      cursor.readString(utf8);
      return shownString(utf8);
    }
    case Kind::number:
      return shownNumber(cursor.readNumber());
    case Kind::literal:
      return shownLiteral(cursor.readLiteral());
  }
  return "?";
}

std::string echoOf(std::string_view json, Way way) {
  JsonText text(json);
  JsonCursor cursor(text, "t.json");
  const std::string shown = echo(cursor, way);
  cursor.finish();
  return shown;
}

void skipWhole(JsonCursor& cursor) { cursor.skipValue(); }
void echoByKey(JsonCursor& cursor) { echo(cursor, Way::byKey); }
void echoInOrder(JsonCursor& cursor) { echo(cursor, Way::inOrder); }

// The message of the refusal, or "accepted".
template <class Read>
std::string refusalOf(std::string_view json, Read read) {
  JsonText text(json);
  try {
    JsonCursor cursor(text, "t.json");  // which passes a byte order mark by
    read(cursor);
    cursor.finish();
  } catch (const InputError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(JsonCursor, ReadsEveryKindOfValueAndFindsMembersInAnyOrder) {
  struct Case {
    std::string json;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"0", "0"},
      {"-0", "-0"},
      {" \t\r\n 10 \n", "10"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1.5", "real"},
      {"-2e3", "real"},
      {"1E+2", "real"},
      {"1e-2", "real"},
      {"1e308", "real"},
      {"[true, false, null]", "[true,false,null]"},
      {"[]", "[]"},
      {"[ ]", "[]"},
      {"{}", "{}"},
      {"{ }", "{}"},
      {"[[], [[1]], {}]", "[[],[[1]],{}]"},
      {"{\"b\": 1, \"a\": [2, {\"c\": \"d\"}], \"e\": {}}", "{\"b\":1,\"a\":[2,{\"c\":\"d\"}],\"e\":{}}"},
      {"\xEF\xBB\xBF[1]", "[1]"},  // UTF-8's byte order mark
      // Escapes, and characters of one to four bytes at the edges of each length.
      {R"("\"\\\/\b\f\n\r\t")", "\"\"\\/\b\f\n\r\t\""},
      {R"("a\u0041\u00e9\u7FFF\uD7FF\uE000\uFFFF")", "\"aAé\u7fff\ud7ff\ue000\uffff\""},
      {R"("\uD800\uDC00\uDBFF\uDFFF\uD83D\uDE00")", "\"\U00010000\U0010FFFF😀\""},
      {"\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xE0\xBF\xBF\xE1\x80\x80\xEC\xBF\xBF\xED\x80\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF"
       "\xBF\"",
       "\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xE0\xBF\xBF\xE1\x80\x80\xEC\xBF\xBF\xED\x80\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF"
       "\xBF\""},
      {"\"\xF0\x90\x80\x80\xF0\xBF\xBF\xBF\xF1\x80\x80\x80\xF3\xBF\xBF\xBF\xF4\x80\x80\x80\xF4\x8F\xBF\xBF~\x7F\"",
       "\"\xF0\x90\x80\x80\xF0\xBF\xBF\xBF\xF1\x80\x80\x80\xF3\xBF\xBF\xBF\xF4\x80\x80\x80\xF4\x8F\xBF\xBF~\x7F\""},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(echoOf(testCase.json, Way::byKey), testCase.shown) << testCase.json;
    EXPECT_EQ(echoOf(testCase.json, Way::inOrder), testCase.shown) << testCase.json;
    EXPECT_EQ(refusalOf(testCase.json, skipWhole), "accepted") << testCase.json;
  }
}

// Objects of more members than are looked through one by one find their
// keys by a table, and still refuse a key given twice.
TEST(JsonCursor, ReadsLargeObjectsAndRefusesAKeyTwiceInObjectsOfAnySize) {
  for (const std::size_t size : {std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
    std::string json = "{";
    std::string shown = "{";
    for (std::size_t index = 0; index < size; ++index) {
      const std::string key = "\"k" + std::to_string(index) + "\"";
      json += (index == 0 ? "" : ", ") + key + ": " + std::to_string(index);
      shown += (index == 0 ? "" : ",") + key + ":" + std::to_string(index);
    }
    EXPECT_EQ(echoOf(json + "}", Way::byKey), shown + "}") << size;
    EXPECT_EQ(echoOf(json + "}", Way::inOrder), shown + "}") << size;
    // The key of the first member again, and of the last.
    for (const std::size_t twice : {std::size_t{0}, size - 1}) {
      const std::string key = "k" + std::to_string(twice);
      const std::string again = json + ", \"" + key + "\": 0}";
      const std::string expected =
          "t.json:1:" + std::to_string(json.size() + 3) + ": /" + key + ": キー \"" + key +
          "\" がこのオブジェクトに 2 度あります (1 度目は 1:" + std::to_string(json.find("\"" + key + "\"") + 1) + ")";
      for (void (*const read)(JsonCursor&) : {skipWhole, echoByKey, echoInOrder}) {
        EXPECT_EQ(refusalOf(again, read), expected) << size;
      }
    }
  }
}

TEST(JsonCursor, TakesMembersAndElementsAsTheReaderAsksForThem) {
  const std::string json = R"({"a": 1, "b": [10, 11, 12], "c": {"d": 2}, "e": 3, "f": [4]})";
  JsonText text(json);
  JsonCursor cursor(text, "t.json");
  EXPECT_EQ(cursor.path(), "/");
  cursor.enterObject();
  ASSERT_TRUE(cursor.findMember("c"));
  EXPECT_EQ(cursor.path(), "/c");
  EXPECT_EQ(cursor.pathWithKey("x"), "/c/x");
  cursor.skipValue();
  ASSERT_TRUE(cursor.findMember("b"));
  EXPECT_EQ(cursor.peek(), Kind::array);
  EXPECT_EQ(cursor.countElements(), 3u);
  cursor.enterArray();
  // An index behind the element there is the next one.
  ASSERT_TRUE(cursor.toElement(1));
  EXPECT_EQ(cursor.path(), "/b/0");
  EXPECT_EQ(echo(cursor, Way::byKey), "10");
  ASSERT_TRUE(cursor.toElement(1));
  EXPECT_EQ(cursor.path(), "/b/1");
  EXPECT_EQ(echo(cursor, Way::byKey), "11");
  cursor.leaveArray();  // skips the rest
  EXPECT_FALSE(cursor.findMember("x"));
  EXPECT_EQ(cursor.path(), "/");
  ASSERT_TRUE(cursor.findMember("e"));
  EXPECT_EQ(echo(cursor, Way::byKey), "3");
  // Behind an array's last element, the path is the array's.
  ASSERT_TRUE(cursor.findMember("f"));
  ASSERT_EQ(cursor.peek(), Kind::array);
  cursor.enterArray();
  ASSERT_TRUE(cursor.toElement(0));
  cursor.skipValue();
  EXPECT_FALSE(cursor.toElement(1));
  EXPECT_EQ(cursor.path(), "/f");
  cursor.leaveArray();
  // The key of the text's first member that was never asked for.
  EXPECT_EQ(cursor.leaveObject(), "a");
  cursor.finish();
}

TEST(JsonCursor, GivesANumberAsItsTextCheckedAsReadNumberChecksIt) {
  const auto numberText = [](JsonCursor& cursor) {
    cursor.peek();
    return cursor.readNumberText();
  };
  for (const std::string number : {"0", "-0", "12", "1.50", "-2E+3", "18446744073709551615"}) {
    const std::string json = " " + number + " ";
    JsonText text(json);
    JsonCursor cursor(text, "t.json");
    EXPECT_EQ(numberText(cursor), number);
    cursor.finish();
  }
  EXPECT_EQ(refusalOf("[1, 1e400]",
                      [&](JsonCursor& cursor) {
                        cursor.enterArray();
                        cursor.toElement(0);
                        cursor.skipValue();
                        cursor.toElement(1);
                        numberText(cursor);
                      }),
            "t.json:1:5: /1: 数 1e400 は大きすぎて、どのフィールドにも入りません (範囲外)");
}

TEST(JsonCursor, RefusesWhatNoJsonReaderTakesAtTheFirstMistake) {
  struct Case {
    std::string json;
    std::string message;  // behind "t.json:"
  };
  const std::string unreadable = "JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)";
  const std::string trailingComma = "JSON として読めません: 最後の要素の後ろにコンマがあります (JSON では書けません)";
  const std::string comment = "JSON として読めません: コメントがあります (JSON にはコメントを書けません)";
  const std::string singleQuote = "JSON として読めません: 文字列が ' で囲まれています (JSON の文字列は \" で囲みます)";
  const std::string utf16 = "JSON として読めません: UTF-16 で保存されたファイルです (UTF-8 で保存してください)";
  const std::string shiftJis =
      "JSON として読めません: Shift_JIS で保存されたファイルのようです (UTF-8 で保存してください)";
  const std::string tooLarge = " は大きすぎて、どのフィールドにも入りません (範囲外)";
  const std::string slip = "JSON として読めません: ";
  const std::string afterDocument = slip + "JSON の値の後ろに余計なテキストがあります (ファイルに書ける値は 1 つです)";
  const std::string missingComma = slip + "コンマがありません (前の値との間に , が要ります)";
  const std::string unquotedKey = slip + "キーが \" で囲まれていません (JSON のキーは \"wordA\" のように書きます)";
  const std::string badEscape =
      "は JSON のエスケープではありません (書けるのは \\\" \\\\ \\/ \\b \\f \\n \\r \\t と "
      "\\u に続く 16 進数 4 桁です)";
  const std::string fourDigits = slip + "\\u の後ろには 16 進数の数字が 4 つ要ります";
  const std::string loneSurrogate =
      " はサロゲートの片方だけです (U+10000 以上の文字は \\uD83D\\uDE00 のように対で書きます)";
  const std::string leadingZero = slip + "0 で始まる数は書けません (先頭の 0 を除いて書きます)";
  const std::string hexNumber = slip + "16 進数の数は書けません (10 進数で書きます)";
  const std::string notANumber = " は JSON では書けません (JSON の数は有限の 10 進数だけです)";
  const std::string plusSign = slip + "数の前に + は書けません (正の数は符号なしで書きます)";
  const std::string lineBreak = slip + "文字列の中で改行しています (文字列は同じ行で閉じ、改行は \\n と書きます)";
  const std::vector<Case> cases = {
      {"", "1:1: " + unreadable},
      {" \n ", "2:1: " + unreadable},
      {"[1] x", "1:5: " + afterDocument},
      {"[1] 2", "1:5: " + afterDocument},
      {"{}\n}", "2:1: " + afterDocument},
      {"[1] // c", "1:5: " + comment},
      {std::string("[1]\0", 4), "1:4: " + afterDocument},
      {"[1,]", "1:4: " + trailingComma},
      {"{\"a\": 1,\n}", "2:1: " + trailingComma},
      {"[1,\n\n  ]", "3:3: " + trailingComma},
      {"[,]", "1:2: " + unreadable},
      // A value where a comma belongs: placed where the comma is missing.
      {"[1 2]", "1:4: " + missingComma},
      {"[1 2", "1:4: " + missingComma},
      {std::string("[1 2\0]", 6), "1:4: " + missingComma},
      {"[1 \"x\"]", "1:4: " + missingComma},
      {"[1 true]", "1:4: " + missingComma},
      {"[1 false]", "1:4: " + missingComma},
      {"[1 null]", "1:4: " + missingComma},
      {"[[1]\n[2]]", "2:1: " + missingComma},
      {"[{} {}]", "1:5: " + missingComma},
      {"{\"a\": 1\n \"b\": 2}", "2:2: " + missingComma},
      // Any other token out of its place is read whole: a number up to the
      // byte behind it, a string or literal to its last byte.
      {"[1 x]", "1:4: " + unreadable},
      {"{\"a\": 1 2}", "1:10: " + unreadable},
      {"[1}", "1:3: " + unreadable},
      {"[1", "1:2: " + unreadable},
      {"[tru]", "1:5: " + unreadable},
      {std::string("[t\0]", 4), "1:3: " + unreadable},
      {"[nul", "1:4: " + unreadable},
      {"{\"a\" 1}", "1:7: " + unreadable},
      {"{\"a\": 1 \"b\": 2}", "1:9: " + missingComma},
      {"{1: 2}", "1:2: " + unquotedKey},
      {"{a: 2}", "1:2: " + unquotedKey},
      {"{\"a\": 1, wordA: 2}", "1:10: " + unquotedKey},
      {"{_a: 2}", "1:2: " + unquotedKey},
      {"{-: 2}", "1:3: " + unreadable},
      {"{\"a\"", "1:4: " + unreadable},
      {"// c\n[]", "1:1: " + comment},
      {"[1, /* c */ 2]", "1:5: " + comment},
      {"{'a': 1}", "1:2: " + singleQuote},
      {R"(["a\"b", 'x'])", "1:10: " + singleQuote},
      {R"(["\'"])", "1:4: " + slip + "\\' " + badEscape},  // inside a string, not a quote of one
      {R"(["a\'"])", "1:5: " + slip + "\\' " + badEscape},
      {R"(["", 'x'])", "1:6: " + singleQuote},
      // Strings.
      {"\"abc", "1:4: " + unreadable},
      {"[\"ab\ncd\"]", "1:5: " + lineBreak},
      {"[\"ab\r\ncd\"]", "1:5: " + lineBreak},
      {"{\"a\":\r\"b\rc\"}", "2:3: " + lineBreak},
      {"\"a\tb\"", "1:3: " + unreadable},
      {"\"a\x01\"", "1:3: " + unreadable},
      {"\"a\x1F\"", "1:3: " + unreadable},
      {std::string("\"a\0b\"", 5), "1:3: " + unreadable},
      {std::string("\"\\n\0\"", 5), "1:4: " + unreadable},
      {std::string("\"\\\0\"", 4), "1:3: " + unreadable},
      {std::string("\"\xE3\0\"", 4), "1:3: " + unreadable},
      {std::string("\"\\u00\0\"", 7), "1:6: " + fourDigits},
      {R"("\x")", "1:3: " + slip + "\\x " + badEscape},
      {R"("ab\x41")", "1:5: " + slip + "\\x " + badEscape},
      {R"("\a")", "1:3: " + slip + "\\a " + badEscape},
      {R"("\U0041")", "1:3: " + slip + "\\U " + badEscape},
      {"\"\\", "1:2: " + unreadable},
      {R"("\u12G4")", "1:6: " + fourDigits},
      {R"("\u12")", "1:6: " + fourDigits},
      {"\"\\u12", "1:5: " + unreadable},
      {R"("\uD800")", "1:2: " + slip + "\\uD800" + loneSurrogate},
      {R"(["a", "b\ud800c"])", "1:9: " + slip + "\\ud800" + loneSurrogate},
      {R"("\uD800\n")", "1:2: " + slip + "\\uD800" + loneSurrogate},
      {R"("\uD800\u0041")", "1:2: " + slip + "\\uD800" + loneSurrogate},
      {R"("\uDBFF\uDBFF")", "1:2: " + slip + "\\uDBFF" + loneSurrogate},
      {R"("\uD800\uE000")", "1:2: " + slip + "\\uD800" + loneSurrogate},
      {R"("\uDC00")", "1:2: " + slip + "\\uDC00" + loneSurrogate},
      {R"("\uDFFF")", "1:2: " + slip + "\\uDFFF" + loneSurrogate},
      // UTF-8 that is malformed, overlong, a surrogate or beyond U+10FFFF;
      // a column counts characters.
      {"\"\x80\"", "1:2: " + unreadable},
      {"\"\xC2\x7F\"", "1:3: " + unreadable},
      {"\"\xC2\xC0\"", "1:3: " + shiftJis},
      {"\"\xE0\x9F\xBF\"", "1:2: " + shiftJis},
      {"\"\xED\xA0\x80\"", "1:2: " + unreadable},
      {"\"\xF0\x8F\xBF\xBF\"", "1:2: " + shiftJis},
      {"\"\xF4\x90\x80\x80\"", "1:2: " + shiftJis},
      {"\"\xF5\x80\x80\x80\"", "1:2: " + shiftJis},
      {"\"\xE3\x81", "1:2: " + unreadable},
      {"[\"あい\", x]", "1:8: " + unreadable},
      {"[\"\xE2\x80\x80\", x]", "1:7: " + unreadable},
      {"\"\xC1\xBF\"", "1:2: " + shiftJis},
      // Shift_JIS: a lead byte and a trail byte, or a half-width katakana,
      // where UTF-8 stops.
      {"\"\x83\x76\"", "1:2: " + shiftJis},
      {"\"\x81\x40\"", "1:2: " + shiftJis},
      {"\"\x9F\xFC\"", "1:2: " + shiftJis},
      {"\"\x83\x3F\"", "1:2: " + unreadable},
      {"\"\x83\x7F\"", "1:2: " + unreadable},
      {"\"\x83\xFD\"", "1:2: " + unreadable},
      {"\"\xE3\xE0\x40\"", "1:3: " + shiftJis},
      {"\"\xE3\xFC\x40\"", "1:3: " + shiftJis},
      {"\"\xE3\xFD\x40\"", "1:3: " + unreadable},
      {"\"\xE3\xE0\x22", "1:3: " + unreadable},
      {"\"\xA1\"", "1:2: " + shiftJis},
      {"\"\xA0\"", "1:2: " + unreadable},
      {"\"\xE3\xDF\"", "1:3: " + shiftJis},
      {"\x83\x76", "1:1: " + shiftJis},
      // Full-width characters and curly quotes where the syntax has its own,
      // in UTF-8, named with their code points.
      {"{“a”: 1}",
       "1:2: " + slip + "JSON の構文の中に「“」（U+201C）があります (JSON の文字列とキーは半角の \" で囲みます)"},
      {"[1, ‘a’]",
       "1:5: " + slip + "JSON の構文の中に「‘」（U+2018）があります (JSON の文字列とキーは半角の \" で囲みます)"},
      {"{\"a\"：1}", "1:5: " + slip + "JSON の構文の中に「：」（U+FF1A）があります (半角の「:」で書きます)"},
      {"[１２]", "1:2: " + slip + "JSON の構文の中に「１」（U+FF11）があります (半角の「1」で書きます)"},
      {"[1，2]", "1:3: " + slip + "JSON の構文の中に「，」（U+FF0C）があります (半角の「,」で書きます)"},
      {"[1,\u3000 2]", "1:4: " + slip + "JSON の構文の中に「\u3000」（U+3000）があります (空白は半角で書きます)"},
      {"[1,\u00A02]", "1:4: " + slip + "JSON の構文の中に「\u00A0」（U+00A0）があります (空白は半角で書きます)"},
      {"[1, あ]", "1:5: " + slip + "JSON の構文の中に「あ」（U+3042）があります"},
      {"[1]\n、", "2:1: " + slip + "JSON の構文の中に「、」（U+3001）があります (半角の「,」で書きます)"},
      // Lines end at CR, LF or CR LF; a byte order mark takes no column.
      {"[1,\r2,\r\r]", "4:1: " + trailingComma},
      {"[1,\r\n2,\r\n]", "3:1: " + trailingComma},
      {"[1,\n\r\n\r 2 x]", "4:4: " + unreadable},
      {"\xEF\xBB\xBF[1,]", "1:4: " + trailingComma},
      {"\xEF\xBB\xBF[1]\n2", "2:1: " + afterDocument},
      // UTF-16, with or without its byte order mark; a byte order mark of
      // UTF-8 that is cut short.
      {"\xFF\xFE[\0]\0", "1:1: " + utf16},
      {std::string("\xFE\xFF\0[", 4), "1:1: " + utf16},
      {std::string("\0[\0]", 4), "1:1: " + utf16},
      {std::string("[\0]\0", 4), "1:2: " + utf16},
      {"\xFF[", "1:1: " + unreadable},
      {"\xFE[", "1:1: " + unreadable},
      {"\xEF\xBB[1]", "1:2: " + unreadable},
      {"\xEF", "1:1: " + unreadable},
      // Numbers.
      {"01", "1:1: " + leadingZero},
      {"[1, 049]", "1:5: " + leadingZero},
      {"-01", "1:1: " + leadingZero},
      {"0x31", "1:1: " + hexNumber},
      {"[-0X1F]", "1:2: " + hexNumber},
      {"[NaN]", "1:2: " + slip + "NaN" + notANumber},
      {"{\"a\": Infinity}", "1:7: " + slip + "Infinity" + notANumber},
      {"-Infinity", "1:1: " + slip + "-Infinity" + notANumber},
      // Spelt otherwise, a minus and a letter.
      {"-Inf", "1:2: " + unreadable},
      {"[-Infinit]", "1:3: " + unreadable},
      {"[Nan]", "1:2: " + unreadable},
      {"-", "1:1: " + unreadable},
      {"-a", "1:2: " + unreadable},
      {std::string("[-\0]", 4), "1:3: " + unreadable},
      {"1.", "1:2: " + unreadable},
      {"1.e5", "1:3: " + unreadable},
      {"1e", "1:2: " + unreadable},
      {"1e+", "1:3: " + unreadable},
      {"1ex", "1:3: " + unreadable},
      {".5", "1:1: " + unreadable},
      {"+1", "1:1: " + plusSign},
      {"[1, +49]", "1:5: " + plusSign},
      {"18446744073709551616", "1:1: /: 数 18446744073709551616" + tooLarge},
      {"99999999999999999999", "1:1: /: 数 99999999999999999999" + tooLarge},
      {"-9223372036854775809", "1:1: /: 数 -9223372036854775809" + tooLarge},
      {"[0, 1e400]", "1:5: /1: 数 1e400" + tooLarge},
      {"{\"a\\nb\": [{\"c\": -1e400}]}", "1:17: /a\\nb/0/c: 数 -1e400" + tooLarge},
      {"{\"a\": 1,\n \"a\": 2}", "2:2: /a: キー \"a\" がこのオブジェクトに 2 度あります (1 度目は 1:2)"},
  };
  for (const Case& testCase : cases) {
    const std::string expected = "t.json:" + testCase.message;
    // Skipped or read either way, the text is refused alike.
    EXPECT_EQ(refusalOf(testCase.json, skipWhole), expected) << testCase.json;
    EXPECT_EQ(refusalOf(testCase.json, echoByKey), expected) << testCase.json;
    EXPECT_EQ(refusalOf(testCase.json, echoInOrder), expected) << testCase.json;
  }
}

// Read from its file a window at a time, a text comes back whole across the
// windows' edges, and a mistake far into it is placed by its line.
TEST(JsonCursor, ReadsAFileLargerThanItsWindowAcrossTheWindowsEdges) {
  const fixtures::TemporaryFolder folder;
  // Characters of three bytes over the edges of several windows.
  std::string value;
  for (std::size_t index = 0; index < 1100000; ++index) {
    value += index % 3 == 0 ? "あ" : "b";
  }
  const std::string json = "[\n\"" + value + "\",\n\"" + value + "\"\n]";
  folder.write("a.json", fixtures::bytesOf(json));
  {
    JsonText text = JsonText::ofFile(folder.pathOf("a.json"));
    JsonCursor cursor(text, "a.json");
    EXPECT_EQ(echo(cursor, Way::byKey), "[" + shownString(value) + "," + shownString(value) + "]");
    cursor.finish();
  }
  folder.write("a.json", fixtures::bytesOf(json + "\n1"));
  JsonText text = JsonText::ofFile(folder.pathOf("a.json"));
  JsonCursor cursor(text, "a.json");
  cursor.skipValue();
  try {
    cursor.finish();
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "a.json:5:1: JSON として読めません: JSON の値の後ろに余計なテキストがあります (ファイルに書ける値は 1 "
              "つです)");
  }
}

// Lines counted over the windows of a file: a CR LF whose two bytes are in
// two windows ends one line, and so does a CR alone; the second window has
// line feeds only.
TEST(JsonCursor, CountsLineEndsAcrossTheWindowsEdges) {
  const fixtures::TemporaryFolder folder;
  // Elements of four bytes from offset 1: the CR of element k is at 4k + 3,
  // the last byte of the first window for the last of 2^18 of them.
  const std::size_t first = std::size_t{1} << 18;
  for (const std::string lineEnd : {"\r\n", "\r "}) {
    std::string json = "[";
    for (std::size_t index = 0; index < first; ++index) {
      json += "0," + lineEnd;
    }
    for (std::size_t index = 0; index < 10; ++index) {
      json += "0,\n";
    }
    folder.write("a.json", fixtures::bytesOf(json + "x]"));
    JsonText text = JsonText::ofFile(folder.pathOf("a.json"));
    JsonCursor cursor(text, "a.json");
    try {
      cursor.skipValue();
      ADD_FAILURE() << "accepted";
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), "a.json:" + std::to_string(first + 11) +
                                               ":1: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)")
          << lineEnd.size();
    }
  }
}

}  // namespace
}  // namespace stagegen
