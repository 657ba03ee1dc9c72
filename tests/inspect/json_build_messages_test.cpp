/*
 * Pins the wording, place and order of the messages that refuse a JSON dump when a file is built
 * from it. Most cases start from one small valid flow dump, change it as text and compare the
 * whole message, so line and column count as much as the words. A longer command list shows how
 * many mistakes are told before the rest are just counted, and the last test asks on its own when
 * two keys are close spellings.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chara/flow.hpp"
#include "codec/input_error.hpp"
#include "inspect/json_reader.hpp"

namespace stagegen {
namespace {

// A flow's dump as stagedoc prints it, with one command.
const std::string flowDump = R"({
  "format": "flow",
  "wordA": 0,
  "bytesA": "00000000000000000000",
  "wordB": 0,
  "text": {
    "count": 0
  },
  "conditions": [],
  "auxRecords": [],
  "commands": [
    {
      "headValue": 0,
      "headByte": 0,
      "commandNumber": 3
    }
  ]
})";

// The dump with each text replaced once, in the order given.
std::string edited(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string json = flowDump;
  for (const auto& [from, to] : changes) {
    // Each change works on the result of those before it and takes the first match, so their order
    // matters: in the case of three mistakes, "wordB": 0 still finds the old field because the key
    // put in earlier holds "x". If nothing matches, the check fails and replace, given npos,
    // throws std::out_of_range, which ends the test.
    const std::size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    json.replace(at, from.size(), to);
  }
  return json;
}

// The message of build's refusal, or "accepted".
std::string refusalOf(const std::string& json) {
  // Only InputError is turned into text; another exception goes on to the test and fails it. The
  // built bytes are dropped, since just acceptance or the message matters here.
  try {
    builtFileOf<Flow>(json, "f.json");
  } catch (const InputError& error) {
    EXPECT_EQ(error.status(), ExitStatus::malformedInput);
    return error.what();
  }
  return "accepted";
}

struct MessageCase {
  const char* name;
  std::string json;
  std::string message;
};

// The first half of the message for a 32-bit field; a case adds what was found there instead, such
// as null or a string.
const std::string int32Range = "-2147483648 から 2147483647 までの整数でなければなりませんが、";

TEST(JsonBuildMessages, SayWhereEachMistakeIsAndWhatIsThere) {
  // The unchanged dump must pass first, or a refusal below could come from the dump and not from
  // the edit.
  ASSERT_EQ(refusalOf(flowDump), "accepted");
  const std::vector<MessageCase> cases = {
      {"null", edited({{"\"wordA\": 0", "\"wordA\": null"}}), "f.json:3:12: /wordA: " + int32Range + "null です"},
      {"true", edited({{"\"wordA\": 0", "\"wordA\": true"}}), "f.json:3:12: /wordA: " + int32Range + "true です"},
      {"false", edited({{"\"wordA\": 0", "\"wordA\": false"}}), "f.json:3:12: /wordA: " + int32Range + "false です"},
      {"a fraction", edited({{"\"wordA\": 0", "\"wordA\": 1.5"}}),
       "f.json:3:12: /wordA: " + int32Range + "小数 1.5 です"},
      {"an exponent", edited({{"\"wordA\": 0", "\"wordA\": 1e5"}}),
       "f.json:3:12: /wordA: " + int32Range + "数 1e5 です"},
      {"a string", edited({{"\"wordA\": 0", "\"wordA\": \"1846406271\""}}),
       "f.json:3:12: /wordA: " + int32Range + "文字列 \"1846406271\" です"},
      {"an object", edited({{"\"wordA\": 0", "\"wordA\": {\"a\": 1}"}}),
       "f.json:3:12: /wordA: " + int32Range + "オブジェクトです"},
      {"an empty array", edited({{"\"wordA\": 0", "\"wordA\": []"}}),
       "f.json:3:12: /wordA: " + int32Range + "空の配列です"},
      {"an array", edited({{"\"wordA\": 0", "\"wordA\": [1, [2]]"}}),
       "f.json:3:12: /wordA: " + int32Range + "2 個の要素の配列です"},
      {"too large", edited({{"\"wordA\": 0", "\"wordA\": 4294967296"}}),
       "f.json:3:12: /wordA: " + int32Range + "4294967296 です"},
      {"a list that is not an array", edited({{"\"conditions\": []", "\"conditions\": \"none\""}}),
       "f.json:9:17: /conditions: 配列でなければなりませんが、文字列 \"none\" です"},
      {"a record that is not an object",
       edited({{"{\n      \"headValue\": 0,\n      \"headByte\": 0,\n      "
                "\"commandNumber\": 3\n    }",
                "null"}}),
       "f.json:12:5: /commands/0: オブジェクトでなければなりませんが、null です"},
      // Found in the field list's order, told in the text's.
      {"three mistakes, the last field first",
       edited({{"  \"wordA\": 0,\n", ""},
               {"\"format\": \"flow\",", "\"format\": \"flow\",\n  \"wordB\": \"x\","},
               {"\"wordB\": 0", "\"wordA\": null"},
               {"\"bytesA\": \"00000000000000000000\"", "\"bytesA\": \"00\""}}),
       "f.json:3:12: /wordB: " + int32Range +
           "文字列 \"x\" です\n"
           "f.json:4:13: /bytesA: 10 バイトでなければなりませんが、1 バイトです\n"
           "f.json:5:12: /wordA: " +
           int32Range + "null です"},
      {"a misspelt key beside the missing one", edited({{"\"wordA\": 0", "\"wrodA\": 0"}}),
       "f.json:3:3: /: \"wrodA\" は不明なキーです。\"wordA\" のつもりですか"},
      {"a misspelt key in a command", edited({{"\"headValue\": 0", "\"headVale\": 0"}}),
       "f.json:13:7: /commands/0: \"headVale\" は不明なキーです。\"headValue\" のつもりですか"},
      {"keys that are not close",
       edited({{"\"wordA\": 0", "\"zzz\": 0"}, {"\"wordB\": 0", "\"wordB\": 0, \"wrodB\": 1"}}),
       "f.json:1:1: /: キー \"wordA\" がありません\n"
       "f.json:3:3: /zzz: 不明なキーです\n"
       "f.json:5:15: /wrodB: 不明なキーです"},
      {"two misspellings, each of its own key",
       edited({{"\"wordA\": 0", "\"wordB\": 0"},
               {"\"wordB\": 0", "\"wordA\": 0"},
               {"\"bytesA\"", "\"bytsA\""},
               {"\"wordB\": 0", "\"wodrB\": 0"}}),
       "f.json:4:3: /: \"bytsA\" は不明なキーです。\"bytesA\" のつもりですか\n"
       "f.json:5:3: /: \"wodrB\" は不明なキーです。\"wordB\" のつもりですか"},
      // A number that selects no payload is refused, and its payload passed by.
      {"a command number of the wrong kind",
       edited({{"\"commandNumber\": 3", "\"commandNumber\": \"3\", \"payload\": 1"}}),
       "f.json:15:24: /commands/0/commandNumber: -128 から 127 までの整数でなければなりませんが、文字列 \"3\" です"},
      // Only the refused number's payload is passed by: the next command's is read.
      {"a command behind one whose number was refused",
       edited({{"\"commandNumber\": 3\n    }",
                "\"commandNumber\": \"3\"\n    },\n    "
                "{\"headValue\": 0, \"headByte\": 0, \"commandNumber\": 3, \"payload\": 1}"}}),
       "f.json:15:24: /commands/0/commandNumber: -128 から 127 までの整数でなければなりませんが、文字列 \"3\" です\n"
       "f.json:17:57: /commands/1/payload: 不明なキーです"},
      // A key missing from an object left at a mistake behind it is told too.
      {"a missing key in a payload refused behind it",
       edited({{"\"commandNumber\": 3", "\"commandNumber\": 17, \"payload\": {\"image\": \"" + std::string(176, '0') +
                                            "\", \"text\": \"x\"}"}}),
       "f.json:15:39: /commands/0/payload: キー \"layout\" がありません\n"
       "f.json:15:237: /commands/0/payload/text: 2 バイト以上でなければなりません (バイトのないテキストは {\"count\": "
       "0} "
       "などと書きます)"},
      {"a missing command number", edited({{"\"commandNumber\": 3", "\"payload\": 1"}}),
       "f.json:12:5: /commands/0: キー \"commandNumber\" がありません"},
      {"a key twice beside a value",
       edited({{"\"wordA\": 0", "\"wordA\": 0, \"wordA\": 1"}, {"\"wordB\": 0", "\"wordB\": null"}}),
       "f.json:3:15: /wordA: キー \"wordA\" がこのオブジェクトに 2 度あります (1 度目は 3:3)\n"
       "f.json:5:12: /wordB: " +
           int32Range + "null です"},
      {"a number out of range skipped", edited({{"\"wordA\": 0", "\"wordA\": 0, \"x\": [1e400]"}}),
       "f.json:3:15: /x: 不明なキーです\n"
       "f.json:3:21: /x/0: 数 1e400 は大きすぎて、どのフィールドにも入りません (範囲外)"},
      // A syntax error ends the reading: the mistakes in front of it are told.
      {"a slip of the syntax behind a mistake",
       edited({{"\"wordA\": 0", "\"wordA\": null"}, {"\"auxRecords\": [],", "\"auxRecords\": []"}}),
       "f.json:3:12: /wordA: " + int32Range +
           "null です\n"
           "f.json:11:3: JSON として読めません: コンマがありません (前の値との間に , が要ります)"},
      {"a wrong count", edited({{"\"conditions\": []", "\"conditions\": {\"count\": 2, \"elements\": []}"}}),
       "f.json:9:27: /conditions/count: 負の数でなければなりません (0 個以上の要素は配列で書きます)"},
  };
  for (const MessageCase& testCase : cases) {
    // Comparing the whole text also catches a mistake told twice, told out of order, or told only
    // as a result of another.
    EXPECT_EQ(refusalOf(testCase.json), testCase.message) << testCase.name;
  }
}

// As the stage table's reader does: the first 20 in the text, then how many
// more there are, however many the walk finds first.
TEST(JsonBuildMessages, TellTheFirstTwentyMistakesInTheTextAndCountTheRest) {
  // At 20 mistakes nothing is left over and no closing line is due; 21 leaves 1 and 45 leaves 25.
  for (const std::size_t count : {std::size_t{20}, std::size_t{21}, std::size_t{45}}) {
    std::string commands;
    std::string expected;
    for (std::size_t index = 0; index < count; ++index) {
      commands +=
          std::string(index == 0 ? "" : ",\n") + "    {\"headValue\": \"a\", \"headByte\": 0, \"commandNumber\": 3}";
      if (index < InputError::problemsShown) {
        expected += "f.json:" + std::to_string(12 + index) + ":19: /commands/" + std::to_string(index) +
                    "/headValue: " + int32Range + "文字列 \"a\" です\n";
      }
    }
    if (count > InputError::problemsShown) {
      expected += "f.json: ほかにも " + std::to_string(count - InputError::problemsShown) + " 件の誤りがあります。\n";
    }
    // The replaced text begins at the brace, behind four spaces that stay in the dump. substr(4)
    // drops the same four from the new text, or the first command's value would be at column 23
    // and not 19.
    const std::string json =
        edited({{"{\n      \"headValue\": 0,\n      \"headByte\": 0,\n      \"commandNumber\": 3\n    }",
                 commands.substr(4)}});
    // Messages are parted by line breaks, not ended by them, so the last one goes.
    expected.pop_back();
    EXPECT_EQ(refusalOf(json), expected) << count;
  }
}

TEST(JsonBuildMessages, TakeAnUnknownKeyForAMissingOneWhenTheSpellingsAreClose) {
  struct Case {
    const char* typed;
    const char* meant;
    bool close;
  };
  // The table fixes a limit that grows with length: a key of five letters may have one slip, while
  // conditions, with ten, may have two but not three. Swapping two neighbours is one slip, so ab
  // and ba are close, while a and b are not. Equal keys are not close, as nothing is misspelt. The
  // full-width letter takes three bytes in UTF-8 yet is one changed character.
  const std::vector<Case> cases = {
      {"wrodA", "wordA", true},            // two letters swapped
      {"wordAA", "wordA", true},           // one letter more
      {"wrdA", "wordA", true},             // one less
      {"WordA", "wordA", true},            // one changed
      {"wodrB", "wordA", false},           // two slips in a short key
      {"conditoins", "conditions", true},  // a swap in a longer one
      {"cnoditoins", "conditions", true},  // two slips in it
      {"cnodtioins", "conditions", false},
      {"ab", "ba", true},
      {"a", "b", false},  // a key changed as much as it is long
      {"x", "xy", false},
      {"wordA", "wordA", false},
      {"ｗordA", "wordA", true},  // counted in characters
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(isCloseSpelling(testCase.typed, testCase.meant), testCase.close)
        << testCase.typed << " " << testCase.meant;
  }
}

}  // namespace
}  // namespace stagegen
