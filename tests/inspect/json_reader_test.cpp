/*
 * Checks that building a record file from a JSON dump refuses what the binary form cannot store
 * and takes what it can without loss. The tests dump a sample character or stage, parse the dump,
 * change values by JSON pointer and hand it to recordOfDump, which prints the document again,
 * builds the file's bytes and reads them back into a record. Refusals are mostly compared with the
 * full message, place included; accepted dumps must give a record equal to the expected one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chara/character.hpp"
#include "codec/input_error.hpp"
#include "json_fixtures.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {
namespace {

using fixtures::dumpOf;
using fixtures::recordOfDump;
using fixtures::setAt;

// A character whose one flow has a condition, commands of layouts 1, 17
// and 19, and a command of number 3, which has no payload.
Character sampleCharacter() {
  // The cases below rest on this shape: their pointers name the commands by index, 0 to 3, and
  // their lines are counted in its dump. A flow or command added here, or a longer text block, can
  // move the places behind it.
  Character character;
  character.name = "Player";
  Flow flow;
  flow.text = {3, "abc"};
  flow.conditions.resize(1);
  flow.commands = {Command(1), Command(17), Command(19), Command(3)};
  flow.commands[1].payload()->setLayout17Text({4, "abcd"});
  flow.commands[2].payload()->setText("Hello");
  character.flows = {flow};
  return character;
}

struct RefusedCase {
  const char* name;
  // Edits a parsed dump in place. An edit can add or take away printed lines, so the place beside
  // it holds only for the dump after this change.
  std::function<void(JsonValue&)> change;
  std::string place;    // of the value or key, in the dump as printed
  std::string message;  // the whole message behind the place
};

TEST(JsonReaderTest, RefusesWhatTheBinaryFormCannotHoldExactly) {
  // The returned function holds copies of both arguments, as it runs long after this call has
  // ended.
  const auto set = [](std::string pointer, JsonValue value) {
    return [pointer, value](JsonValue& document) { setAt(document, pointer, value); };
  };
  const std::vector<RefusedCase> cases = {
      {"a missing key",
       [](JsonValue& d) { std::erase_if(d.members(), [](const JsonMember& m) { return m.key == "wordA"; }); }, "1:1",
       "/: キー \"wordA\" がありません"},
      {"an unknown key", set("/flows/0/spare", 1), "140:7", "/flows/0/spare: 不明なキーです"},
      {"a payload for a number without one", set("/flows/0/commands/3/payload", JsonValue::object()), "138:11",
       "/flows/0/commands/3/payload: 不明なキーです"},
      {"a 32-bit value too large", set("/wordA", 2147483648LL), "3:12",
       "/wordA: -2147483648 から 2147483647 までの整数でなければなりませんが、2147483648 です"},
      {"an 8-bit value below 0", set("/byteA", -1), "11:12",
       "/byteA: 0 から 255 までの整数でなければなりませんが、-1 です"},
      {"a command number beyond 8 bits", set("/flows/0/commands/0/commandNumber", 128), "87:28",
       "/flows/0/commands/0/commandNumber: -128 から 127 までの整数でなければなりませんが、128 です"},
      {"a fraction", set("/shortA", jsonValueOf("1.5")), "15:13",
       "/shortA: -32768 から 32767 までの整数でなければなりませんが、小数 1.5 です"},
      {"a number as a string", set("/shortA", "1"), "15:13",
       "/shortA: -32768 から 32767 までの整数でなければなりませんが、文字列 \"1\" です"},
      {"a block too short", set("/bytesA", "000000"), "4:13", "/bytesA: 7 バイトでなければなりませんが、3 バイトです"},
      {"an odd number of digits", set("/bytesA", "0000000000000"), "4:13",
       "/bytesA: 16 進数の数字が偶数個並んだ文字列でなければなりません"},
      {"a digit that is not hex", set("/bytesA", "0000000000000G"), "4:13",
       "/bytesA: 16 進数の数字が偶数個並んだ文字列でなければなりません"},
      {"a bad line of a long block", set("/bytesC/1", "XY"), "59:5",
       "/bytesC/1: 16 進数の数字が偶数個並んだ文字列でなければなりません"},
      {"a fixed array too long", set("/shortsA", JsonValue::array({1, 2, 3, 4, 5})), "5:14",
       "/shortsA: 4 個の要素の配列でなければなりませんが、5 個です"},
      {"a list that is not an array", set("/flows", JsonValue::object()), "63:12",
       "/flows: 配列でなければなりませんが、オブジェクトです"},
      {"a text outside code page 932", set("/name", "café"), "52:11",
       "/name: コードページ 932 (Shift_JIS) で表せない文字があります: 「é」（U+00E9）"},
      {"a look-alike that would not dump back", set("/name", "¢"), "52:11",
       "/name: コードページ 932 (Shift_JIS) で表せない文字があります: 「¢」（U+00A2、代わりに「￠」U+FFE0 "
       "が使えます）"},
      {"an unknown key with a line break, one line", set("/x\ny", 1), "142:3", "/x\\ny: 不明なキーです"},
      {"a long unknown key, cut", set("/" + std::string(60, 'k'), 1), "142:3",
       "/" + std::string(40, 'k') + "…: 不明なキーです"},
      {"a zero byte in a text", set("/name", std::string("a\0b", 3)), "52:11",
       "/name: このテキストにはゼロのバイトを入れられません"},
      {"bad hex of a Shift_JIS text", set("/name", JsonValue::object({{"sjis", "8"}})), "53:13",
       "/name/sjis: 16 進数の数字が偶数個並んだ文字列でなければなりません"},
      {"a text block of one byte", set("/flows/0/text", "a"), "68:15",
       "/flows/0/text: 2 バイト以上でなければなりません (バイトのないテキストは {\"count\": 0} などと書きます)"},
      {"a text block count that needs bytes", set("/flows/0/text", JsonValue::object({{"count", 2}})), "69:18",
       "/flows/0/text/count: 1 以下でなければなりません (バイトのあるテキストは文字列で書きます)"},
      {"a layout that is not its number's", set("/flows/0/commands/0/payload/layout", 2), "89:23",
       "/flows/0/commands/0/payload/layout: この番号のレイアウトは 1 です"},
      {"an image of the wrong length", set("/flows/0/commands/0/payload/image/2", "00"), "90:22",
       "/flows/0/commands/0/payload/image: 38 バイトでなければなりませんが、33 バイトです"},
      {"a byte in the image's gap", set("/flows/0/commands/2/payload/image/0", "000000000000000000000000000001FF"),
       "120:22",
       "/flows/0/commands/2/payload/image: 先頭から 14 バイトの位置のバイトは格納されないので 00 でなければなりません"},
      {"a byte where the text is held", set("/flows/0/commands/1/payload/image/1", "01000000000000000000000000000000"),
       "103:22",
       "/flows/0/commands/1/payload/image: 先頭から 16 バイトの位置のバイトは格納されないので 00 でなければなりません"},
      {"a layout 17 text block of one byte", set("/flows/0/commands/1/payload/text", "x"), "111:21",
       "/flows/0/commands/1/payload/text: 2 バイト以上でなければなりません (バイトのないテキストは {\"count\": 0} "
       "などと書きます)"},
      {"a record that is not an object", set("/triplets/0", 1), "17:5",
       "/triplets/0: オブジェクトでなければなりませんが、1 です"},
      // A text's stored form that would not read back as the text.
      {"a stored count of no bytes beside a text", set("/name.stored", JsonValue::object({{"count", 0}})), "54:14",
       "/name.stored/count: 1 以下の数はバイトを格納しないので、テキスト (このキーから \".stored\" を除いたキー) "
       "は空でなければなりません (このキーを除くと正規の形で書きます)"},
      {"a stored count that stores bytes", set("/name.stored", JsonValue::object({{"count", 3}})), "54:14",
       "/name.stored/count: 1 以下でなければなりません (バイトを格納する形は {\"bytesBehind\": \"<16 進数>\"} "
       "で書きます)"},
      {"bytes behind a text without its zero", set("/name.stored", JsonValue::object({{"bytesBehind", "4100"}})),
       "54:20",
       "/name.stored/bytesBehind: テキストの後ろのバイトは 00 で始まらなければなりません (00 "
       "がないとテキストの続きとして読まれます)"},
      {"a stored text of one byte",
       [](JsonValue& d) {
         // The name must be emptied too: Player and one zero byte make 7 bytes, but an empty text
         // and that byte make 1, a count that stores nothing.
         setAt(d, "/name", "");
         setAt(d, "/name.stored", JsonValue::object({{"bytesBehind", "00"}}));
       },
       "54:20",
       "/name.stored/bytesBehind: テキストとその後ろのバイトが合わせて 1 バイトでは格納できません (数 1 "
       "はバイトを格納しません)"},
      {"a stored form that is not an object", set("/name.stored", 1), "53:18",
       "/name.stored: オブジェクトでなければなりませんが、1 です"},
      {"a payload text's stored form with another key",
       set("/flows/0/commands/2/payload/text.stored", JsonValue::object({{"bytesBehind", "00"}, {"x", 1}})), "134:15",
       "/flows/0/commands/2/payload/text.stored/x: 不明なキーです"},
      {"a resized list's positive count",
       set("/flows/0/conditions", JsonValue::object({{"count", 1}, {"elements", JsonValue::array()}})), "70:18",
       "/flows/0/conditions/count: 負の数でなければなりません (0 個以上の要素は配列で書きます)"},
  };
  const JsonValue original = jsonValueOf(dumpOf(sampleCharacter(), "character"));
  // The unchanged dump must survive the round trip first; otherwise a refusal below would prove
  // nothing about its change.
  ASSERT_EQ(recordOfDump<Character>(original), sampleCharacter());
  for (const RefusedCase& testCase : cases) {
    // A fresh copy for each case, so that a message tells of one change and not of those before
    // it.
    JsonValue document = original;
    testCase.change(document);
    try {
      recordOfDump<Character>(document);
      ADD_FAILURE() << testCase.name << ": accepted";
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), "test.json:" + testCase.place + ": " + testCase.message) << testCase.name;
      EXPECT_EQ(error.status(), ExitStatus::malformedInput) << testCase.name;
    }
  }
}

TEST(JsonReaderTest, TakesABlockInLinesOfAnyLengthButNamesABadLineWhereItIs) {
  JsonValue document = jsonValueOf(dumpOf(sampleCharacter(), "character"));
  // The lines hold 2, 0, 1 and 3 bytes, six in all; the line pushed on below brings the seven that
  // bytesA needs. Only the total has to fit, an empty line is allowed, and hex digits may be in
  // either case.
  setAt(document, "/bytesA", JsonValue::array({"0A0b", "", "CC", "0000dd"}));
  Character expected = sampleCharacter();
  expected.bytesA = {0x0A, 0x0B, 0xCC, 0x00, 0x00, 0xDD, 0x00};
  document.find("bytesA")->elements().push_back("00");
  EXPECT_EQ(recordOfDump<Character>(document), expected);

  document = jsonValueOf(dumpOf(sampleCharacter(), "character"));
  // Index 1 is the block's second line. The expected place and path name that line, not the start
  // of the block.
  setAt(document, "/bytesC/1", "0G");
  try {
    recordOfDump<Character>(document);
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "test.json:59:5: /bytesC/1: 16 進数の数字が偶数個並んだ文字列でなければなりません");
  }
}

TEST(JsonReaderTest, TakesHeldCountsAndShiftJisHexAsTheyWereDumped) {
  Stage stage;
  // A negative count has no elements to go with it, so the dump writes an object with count and
  // elements in place of an array, and the round trip must give the same -7 back.
  stage.palette.pieces.count = -7;
  // These two bytes are one character in Shift_JIS; both they and their count must come back
  // unchanged.
  stage.table[999].text = {2, "\x82\xa0"};
  JsonValue document = jsonValueOf(dumpOf(stage, "stage"));
  EXPECT_EQ(recordOfDump<Stage>(document), stage);
  // A held list's object form is only for negative counts.
  setAt(document, "/palette/pieces/count", 0);
  // Only the refusal matters here; the next test checks its wording and place.
  EXPECT_THROW(recordOfDump<Stage>(document), InputError);
}

TEST(JsonReaderTest, AHeldCountBesideItsElementsIsNegativeAndHasNoElements) {
  Stage stage;
  stage.palette.pieces.count = -7;
  const JsonValue original = jsonValueOf(dumpOf(stage, "stage"));
  const std::vector<RefusedCase> cases = {
      {"a count of 0", [](JsonValue& d) { setAt(d, "/palette/pieces/count", 0); }, "64:16",
       "/palette/pieces/count: 負の数でなければなりません (0 個以上の要素は配列で書きます)"},
      {"an element",
       [](JsonValue& d) { setAt(d, "/palette/pieces/elements", JsonValue::array({JsonValue::object()})); }, "65:19",
       "/palette/pieces/elements: 空の配列でなければなりませんが、1 個の要素の配列です"},
      {"no elements",
       [](JsonValue& d) {
         // Replacing the whole object drops elements. The count of -7 is valid in itself, so the
         // missing key is the one mistake left.
         setAt(d, "/palette/pieces", JsonValue::object({JsonMember{"count", -7}}));
       },
       "63:15", "/palette/pieces: キー \"elements\" がありません"},
  };
  for (const RefusedCase& testCase : cases) {
    JsonValue document = original;
    testCase.change(document);
    try {
      recordOfDump<Stage>(document);
      ADD_FAILURE() << testCase.name << ": accepted";
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), "test.json:" + testCase.place + ": " + testCase.message) << testCase.name;
    }
  }
}

}  // namespace
}  // namespace stagegen
