/*
 * Checks JSON held as whole values: strings escaped into literals, text parsed by jsonValueOf and
 * printed back by compactJson, equality between values, and the InputError raised for refused
 * text. Expected results are mostly written out in full, so parsing and printing are held to fixed
 * texts and not just to each other. Where the place of a mistake matters, the whole message is
 * compared.
 */
#include "json/json_document.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "json/json_texts.hpp"

namespace stagegen {
namespace {

struct EscapeCase {
  std::string text;
  std::string json;
};

// The escapes that diff's and texts' lines have always shown: the seven
// short ones, \u00xx in lower case for the other controls, and every other
// byte as it is.
TEST(JsonString, EscapesQuotesBackslashesAndControlsOnly) {
  // The NUL case passes its length, since a string made from the bare literal would end at the NUL
  // and be empty. Byte 0x7f and the UTF-8 form of U+0085 stay unescaped.
  const std::vector<EscapeCase> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x01\x0b\x0e\x1a\x1f", R"("\u0001\u000b\u000e\u001a\u001f")"},
      {"/ \x7f ~", "\"/ \x7f ~\""},
      {"森の主\r\n", R"("森の主\r\n")"},
      {"\xc2\x85 \xf0\x9f\x8c\xb2", "\"\xc2\x85 \xf0\x9f\x8c\xb2\""},
      {"line\nend\"", R"("line\nend\"")"},
  };
  for (const EscapeCase& testCase : cases) {
    EXPECT_EQ(jsonString(testCase.text), testCase.json) << testCase.json;
    // Starting from a non-empty string shows that the literal is appended and what stood there is
    // kept.
    std::string appended = "x";
    appendJsonString(appended, testCase.text);
    EXPECT_EQ(appended, "x" + testCase.json);
  }
}

TEST(JsonValue, ReadsEveryKindAndPrintsItWithoutBlanksInItsOrder) {
  const JsonValue value = jsonValueOf(
      "{\n  \"z\": [1, -2, 2147483648, 1.5, true, false, null],\n  \"a\": {\"sjis\": \"80A0\"},\n"
      "  \"text\": \"a\\u0001\\/\\u00e9\\n\",\n  \"empty\": [], \"none\": {}, \"nested\": [[{}], [[]]]\n}\n");
  EXPECT_EQ(compactJson(value),
            "{\"z\":[1,-2,2147483648,1.5,true,false,null],\"a\":{\"sjis\":\"80A0\"},\"text\":\"a\\u0001/é\\n\","
            "\"empty\":[],\"none\":{},\"nested\":[[{}],[[]]]}");
  ASSERT_TRUE(value.isObject());
  ASSERT_NE(value.find("text"), nullptr);
  EXPECT_EQ(value.find("text")->string(), "a\x01/é\n");
  EXPECT_EQ(value.find("missing"), nullptr);
  EXPECT_EQ(compactJson(JsonValue(std::int32_t{-2147483647 - 1})), "-2147483648");
  EXPECT_EQ(compactJson(JsonValue::array({nullptr, "x", 0, JsonValue::object({{"k", true}})})),
            "[null,\"x\",0,{\"k\":true}]");
}

TEST(JsonValue, ComparesKindsAndContentsWithMembersInOrder) {
  const JsonValue base = jsonValueOf(R"({"a": 1, "b": [1, "x", {"c": null}]})");
  EXPECT_EQ(base, jsonValueOf(R"({"a":1,"b":[1,"x",{"c":null}]})"));
  // Each text departs from base in one respect, such as member order, a value's kind, a nested
  // literal or a missing element, so a comparison that ignored that respect would fail here.
  for (const char* other : {
           R"({"b": [1, "x", {"c": null}], "a": 1})",  // members in another order
           R"({"a": "1", "b": [1, "x", {"c": null}]})",
           R"({"a": 1, "b": [1, "x", {"c": false}]})",
           R"({"a": 1, "b": [1, "x"]})",
           R"({"a": 1, "b": [1, "x", {"c": null}], "d": 0})",
           R"({"a": 1, "b": [1, "y", {"c": null}]})",
           R"({"a": 2, "b": [1, "x", {"c": null}]})",
           R"({"a": 1, "b": {"0": 1}})",
       }) {
    EXPECT_FALSE(base == jsonValueOf(other)) << other;
  }
  // Being empty or false does not make values of different kinds equal.
  EXPECT_FALSE(JsonValue() == JsonValue(false));
  EXPECT_FALSE(JsonValue::array() == JsonValue::object());
  EXPECT_FALSE(JsonValue("") == JsonValue::array());
}

TEST(JsonValue, RefusesWhatThePullParserRefuses) {
  for (const char* text : {R"({"a": 1, "a": 2})", "[1,]", "1 2", "", "{\"a\" 1}"}) {
    EXPECT_THROW(jsonValueOf(text, "x.json"), InputError) << text;
  }
  try {
    jsonValueOf("{\n  \"a\": 1,\n  \"a\": 2\n}", "x.json");
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), "x.json:3:3: /a: キー \"a\" がこのオブジェクトに 2 度あります (1 度目は 2:3)");
  }
}

}  // namespace
// A value held whole is made by recursion: nesting deeper than any dump is
// refused at its place, not followed until the stack runs out.
TEST(JsonValue, RefusesNestingDeeperThanItsLimitAtItsPlace) {
  // The limit is inclusive: 256 nested arrays are still read.
  const std::string deepest = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(jsonValueOf(deepest, "x.json").isArray());
  const std::string deeper = "\n" + std::string(257, '[') + std::string(257, ']');
  try {
    jsonValueOf(deeper, "x.json");
    ADD_FAILURE();
  } catch (const InputError& error) {
    EXPECT_STREQ(error.what(), "x.json:2:257: 配列とオブジェクトの入れ子が深すぎます (256 段まで)");
  }
}

}  // namespace stagegen
