#include "diff/document_diff.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/json_document.hpp"

namespace stagegen {
namespace {

struct DiffCase {
  std::string first;
  std::string second;
  std::string at;     // where the documents are
  std::string lines;  // what the diff writes
};

TEST(DocumentDiff, WritesEachDifferenceWithItsPathAndSaysWhetherThereAreAny) {
  const std::vector<DiffCase> cases = {
      {"1", "1", "", ""},
      {"[]", "[]", "", ""},
      {"{}", "{}", "", ""},
      {R"({"a": [1, {"b": "x\ny\n"}]})", R"({"a": [1, {"b": "x\ny\n"}]})", "", ""},
      {"1", "2", "", "/: 1 → 2\n"},
      {"1", "2", "/x/0", "/x/0: 1 → 2\n"},
      {R"({"a": {"b": 1}})", R"({"a": {"b": 2}})", "/x", "/x/a/b: 1 → 2\n"},
      {"[1]", R"({"a": 1})", "", "/: [1] → {\"a\":1}\n"},
      {"\"1\"", "1", "", "/: \"1\" → 1\n"},
      // Members that one object alone holds, in each object's order.
      {R"({"a": 1, "b": 2, "c": [3]})", R"({"d": null, "b": 2, "a": 1})", "", "/c: [3] → (なし)\n/d: (なし) → null\n"},
      {R"({"a": 1, "b": 2})", R"({"b": 3, "a": 4})", "", "/a: 1 → 4\n/b: 2 → 3\n"},
      {R"({"a": 1, "b": 2})", R"({"a": 1})", "", "/b: 2 → (なし)\n"},
      {R"({"a": 1})", R"({"a": 1, "b": 2})", "", "/b: (なし) → 2\n"},
      // Lists aligned: what is kept is not shown; a run of removed and
      // inserted elements pairs them in order, the rest of the longer side
      // removed or inserted.
      {"[1, 2, 3]", "[1, 3]", "", "- /1: 2\n"},
      {"[1, 2]", "[0, 1, 2]", "", "+ /0: 0\n"},
      {"[1, 2]", "[1, 2, 3, 4]", "/l", "+ /l/2: 3\n+ /l/3: 4\n"},
      {"[1, 2, 3]", "[1, 9, 8, 3]", "", "/1: 2 → 9\n+ /2: 8\n"},
      {"[1, 7, 6, 3]", "[1, 9, 3]", "", "/1: 7 → 9\n- /2: 6\n"},
      {R"([{"a": 1}, {"a": 2}])", R"([{"a": 1}, {"a": 3}])", "", "/1/a: 2 → 3\n"},
      {"[[1, 2], [3]]", "[[1], [3, 4]]", "", "- /0/1: 2\n+ /1/1: 4\n"},
      // A text of several lines changes line by line, each with its line end;
      // a text of one line (a line end at most at its end) as a whole.
      {R"("a\nb\nc\n")", R"("a\nB\nc\nd\n")", "", "/: 2 行目: \"b\\n\" → \"B\\n\"\n+ /: 4 行目: \"d\\n\"\n"},
      {R"("a\nb\nc")", R"("a\nc")", "/t", "- /t: 2 行目: \"b\\n\"\n"},
      {R"("a\nb")", R"("a\nb\n")", "", "/: 2 行目: \"b\" → \"b\\n\"\n"},
      {R"("a\n")", R"("b\n")", "", "/: \"a\\n\" → \"b\\n\"\n"},
      {R"("a\n")", R"("a\nb")", "", "/: \"a\\n\" → \"a\\nb\"\n"},
      {R"("a\nb")", R"(["a\nb"])", "", "/: \"a\\nb\" → [\"a\\nb\"]\n"},
  };
  for (const DiffCase& testCase : cases) {
    std::string lines;
    const bool differ = writeDifferences(
        jsonValueOf(testCase.first), jsonValueOf(testCase.second), [&](std::string_view line) { lines += line; },
        testCase.at);
    EXPECT_EQ(lines, testCase.lines) << testCase.first << " " << testCase.second;
    EXPECT_EQ(differ, !lines.empty()) << testCase.first << " " << testCase.second;
  }
}

}  // namespace
}  // namespace stagegen
