/*
 * Checks how quotedInMessage renders text for a message: control characters come out as escapes,
 * and text over the limit is cut and ends in an ellipsis.
 */
#include "json/message_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace stagegen {
namespace {

struct QuotedCase {
  std::string text;
  std::size_t longest;
  std::string shown;
};

TEST(QuotedInMessage, EscapesControlsAndCutsBehindTheLongestShown) {
  // The text starting with a zero byte needs its explicit length 6, since a bare literal would end
  // at that zero.
  const std::vector<QuotedCase> cases = {
      {"", 40, ""},
      {"", 0, ""},
      {"a\nb\rc\td", 40, "a\\nb\\rc\\td"},
      {std::string("\x00\x01\x1f \x7e\x7f", 6), 40, "\\u0000\\u0001\\u001f ~\\u007f"},
      // U+0080 to U+009F; the bytes around them are left as they are.
      {"\xc2\x80\xc2\x9f\xc2\xa0\xc3\xa9", 40, "\\u0080\\u009f\xc2\xa0\xc3\xa9"},
      {"\xc2\x7f", 40, "\xc2\\u007f"},
      {"a\xc2", 40, "a\xc2"},
      // Characters, not bytes, are counted.
      {"abc", 3, "abc"},
      {"abcd", 3, "abc…"},
      {"a", 0, "…"},
      {"あいう", 2, "あい…"},
      {"\xc2\x85xy", 2, "\\u0085x…"},
      {"\x01yz", 2, "\\u0001y…"},
  };
  for (const QuotedCase& testCase : cases) {
    EXPECT_EQ(quotedInMessage(testCase.text, testCase.longest), testCase.shown) << testCase.shown;
  }
  // Without a second argument the limit is 40, and the ellipsis comes on top of it.
  EXPECT_EQ(quotedInMessage(std::string(41, 'k')), std::string(40, 'k') + "…");
  EXPECT_EQ(quotedInMessage(std::string(40, 'k')), std::string(40, 'k'));
}

}  // namespace
}  // namespace stagegen
