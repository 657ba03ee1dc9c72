#include "codepage/look_alikes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codepage/code_page_932.hpp"
#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

std::string utf8Of(char32_t character) {
  std::string text;
  appendUtf8(text, character);
  return text;
}

TEST(LookAlikes, StandInsAreTheCharactersThatCodePage932HasForTheOnesItLacks) {
  const std::vector<std::pair<char32_t, char32_t>> expected = {
      {U'〜', U'～'}, {U'−', U'－'}, {U'—', U'―'},  {U'‖', U'∥'},  {U'¢', U'￠'},
      {U'£', U'￡'},  {U'¬', U'￢'}, {U'¥', U'￥'}, {U'‾', U'￣'}, {U'¦', U'￤'},
  };
  for (const auto& [character, standIn] : expected) {
    EXPECT_EQ(codePage932LookAlike(character), standIn) << codePointName(character);
  }
  int standIns = 0;
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (const std::optional<char32_t> standIn = codePage932LookAlike(character)) {
      EXPECT_EQ(codePage932Code(character), std::nullopt) << codePointName(character);
      EXPECT_NE(codePage932Code(*standIn), std::nullopt) << codePointName(character);
      ++standIns;
    }
  }
  EXPECT_EQ(standIns, static_cast<int>(expected.size()));
}

TEST(LookAlikes, DescribesTheCharacterItsCodePointAndItsStandIn) {
  const std::vector<std::pair<char32_t, std::string>> cases = {
      {U'〜', "「〜」（U+301C、代わりに「～」U+FF5E が使えます）"},
      {U'é', "「é」（U+00E9）"},
      {U'😀', "「😀」（U+1F600）"},
      {0x0085, "U+0085（見えない文字）"},
      {0x200B, "U+200B（見えない文字）"},
      {0xFEFF, "U+FEFF（見えない文字）"},
  };
  for (const auto& [character, description] : cases) {
    EXPECT_EQ(describeUnencodableCharacter(character), description) << codePointName(character);
  }
}

// The controls, format characters and separators that show nothing of
// themselves, each range at its both ends, beside the visible characters
// around it.
TEST(LookAlikes, NamesAnInvisibleCharacterByItsCodePointAlone) {
  const std::vector<std::pair<char32_t, char32_t>> invisible = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x200B, 0x200F},
      {0x2028, 0x202E}, {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
  };
  for (const auto& [first, last] : invisible) {
    for (const char32_t character : {first, last}) {
      EXPECT_EQ(describeUnencodableCharacter(character), codePointName(character) + "（見えない文字）")
          << codePointName(character);
    }
    for (const char32_t character : {first - 1, last + 1}) {
      // Nothing comes before U+0000: first - 1 would wrap round to 0xFFFFFFFF. The skip also drops
      // the neighbour above, 0x20, so the space has its own check after the loops.
      if (first == 0) {
        continue;
      }
      EXPECT_EQ(describeUnencodableCharacter(character).rfind(
                    "「" + utf8Of(character) + "」（" + codePointName(character), 0),
                0u)
          << codePointName(character);
    }
  }
  EXPECT_EQ(describeUnencodableCharacter(0x20), "「 」（U+0020）");
}

TEST(LookAlikes, NamesCodePointsWithAtLeastFourHexDigits) {
  EXPECT_EQ(codePointName(0), "U+0000");
  EXPECT_EQ(codePointName(0xE9), "U+00E9");
  EXPECT_EQ(codePointName(0x301C), "U+301C");
  EXPECT_EQ(codePointName(0x10FFFF), "U+10FFFF");
}

TEST(Utf8, WritesAndReadsEveryLengthOfSequence) {
  for (const char32_t character : {U'A', U'é', U'〜', U'😀', char32_t{0x10FFFF}}) {
    // The z shows that reading stops at the end of the sequence: é takes two bytes, so the
    // position must be 2 in a text of 3.
    const std::string text = utf8Of(character) + "z";
    std::size_t position = 0;
    EXPECT_EQ(nextUtf8Character(text, position), character) << codePointName(character);
    EXPECT_EQ(position, text.size() - 1) << codePointName(character);
  }
}

// Each length at the edges of its range, round the surrogates and U+10FFFF;
// what is overlong, a surrogate, beyond U+10FFFF, cut short or not a
// continuation is no character, and leaves the position where it was.
TEST(Utf8, ReadsOnlyWellFormedSequencesAndWritesEachLength) {
  for (const char32_t character :
       std::vector<char32_t>{0x00, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF}) {
    const std::string text = utf8Of(character);
    EXPECT_EQ(text.size(), character < 0x80      ? 1u
                           : character < 0x800   ? 2u
                           : character < 0x10000 ? 3u
                                                 : 4u)
        << codePointName(character);
    std::size_t position = 0;
    EXPECT_EQ(nextUtf8Character(text, position), character) << codePointName(character);
    EXPECT_EQ(position, text.size());
  }
  // Decoded without checks, \xE0\x9F\xBF would give U+07FF, which fits in two bytes, \xED\xA0\x80
  // the surrogate U+D800, and \xF4\x90\x80\x80 U+110000.
  for (const std::string malformed :
       {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC2\x41", "\xC2\xC0", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
        "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF", "\xF8\x88\x80\x80", "\xE3\x81", "\xF0\x90\x80",
        "\xE3\x41\x81", "\xE3\x81\x41", "\xF0\x90\x80\x41"}) {
    std::size_t position = 0;
    EXPECT_EQ(nextUtf8Character(malformed, position), std::nullopt) << malformed.size();
    EXPECT_EQ(position, 0u);
  }
}

TEST(CodePage932Encoding, SaysWhereATextStopsEncodingAndWhy) {
  struct Case {
    const char* what;
    std::string text;
    std::string bytesBefore;
    // The position counts bytes of the UTF-8 text, not of the output: behind 草 it is 3, though
    // only two bytes were written. The character is empty where the bytes are not UTF-8.
    std::optional<CodePage932Failure> failure;
  };
  const std::vector<Case> cases = {
      {"every character has a code", "a草～", "a\x91\x90\x81\x60", std::nullopt},
      {"a character without a code", "ab〜c", "ab", CodePage932Failure{2, U'〜'}},
      {"after a double-byte character", "草é", "\x91\x90", CodePage932Failure{3, U'é'}},
      {"bytes that are not UTF-8", "a\xe3\x81", "a", CodePage932Failure{1, std::nullopt}},
  };
  for (const Case& c : cases) {
    // The > shows that the encoder appends behind existing content and, on failure, keeps what it
    // had encoded so far.
    std::string out = ">";
    EXPECT_EQ(appendCodePage932(c.text, out), c.failure) << c.what;
    EXPECT_EQ(out, ">" + c.bytesBefore) << c.what;
  }
}

}  // namespace
}  // namespace stagegen
