/*
 * Checks how raw bytes, read as code page 932 or as UTF-8, become text fit for a message: whole
 * characters stay, while controls and stray bytes turn into \xNN. Both tests run a table of cases
 * through one function each.
 */
#include "codepage/readable_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace stagegen {
namespace {

struct ReadableCase {
  std::string bytes;
  // Counts shown characters, not bytes; the … comes on top, and only when input is left over.
  std::size_t longest;
  std::string shown;
};

TEST(ReadableText, ShowsCodePage932CharactersAndEscapesControlsAndStrayBytes) {
  const std::vector<ReadableCase> cases = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc…"},
      {" ~\x01\x1f\x7f", 8, " ~\\x01\\x1F\\x7F"},
      {"\x82\xa0\x82\xa2\x82\xa4", 2, "あい…"},
      {"\x82\xa0\x82\xa2", 2, "あい"},
      {"\xb1\xdf", 2, "ｱﾟ"},  // half-width katakana, one byte each
      // Trail bytes at both ends of their range, and bytes outside it.
      {"\x81\x40\x81\xfc", 4, "\u3000◯"},
      {"\x88\x9f\x88\xfc", 4, "亜蔭"},
      {"\x81\x3f", 4, "\\x81?"},
      {"\x81\xfd", 4, "\\x81\\xFD"},
      {"\x81", 4, "\\x81"},
      {"a\x82", 4, "a\\x82"},
      {"\xa0", 4, "\\xA0"},
  };
  for (const ReadableCase& testCase : cases) {
    EXPECT_EQ(readableCodePage932(testCase.bytes, testCase.longest), testCase.shown) << testCase.shown;
  }
}

TEST(ReadableText, ShowsUtf8CharactersAndEscapesControlsAndBytesOfNone) {
  // A control of two bytes counts once: \xc2\x9f is the third of four characters, so no … follows
  // the fourth.
  const std::vector<ReadableCase> cases = {
      {"", 3, ""},
      {"aé森😀", 4, "aé森😀"},
      {"aé森😀!", 4, "aé森😀…"},
      {"\t\x7f\xc2\x9f\xc2\xa0", 4, "\\x09\\x7F\\xC2\\x9F\xc2\xa0"},
      {"\xc3", 4, "\\xC3"},
      {"\xe6\xa3\xae\xe6\xa3", 4, "森\\xE6\\xA3"},
      {"\xff\xfe", 1, "\\xFF…"},
  };
  for (const ReadableCase& testCase : cases) {
    EXPECT_EQ(readableUtf8(testCase.bytes, testCase.longest), testCase.shown) << testCase.shown;
  }
}

}  // namespace
}  // namespace stagegen
