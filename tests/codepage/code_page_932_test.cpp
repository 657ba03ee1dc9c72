#include "codepage/code_page_932.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codepage/look_alikes.hpp"
#include "codepage/utf8.hpp"

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <iconv.h>
#endif

namespace stagegen {
namespace {

// The bytes of a code: one byte below 0x100, else lead and trail byte.
std::string bytesOfCode(std::uint16_t code) {
  std::string bytes;
  if (code >= 0x100) {
    bytes += static_cast<char>(code >> 8);
  }
  bytes += static_cast<char>(code & 0xFF);
  return bytes;
}

// Every double-byte code: lead bytes 0x81 to 0x9F and 0xE0 to 0xFC, every
// trail byte.
std::vector<std::uint16_t> everyDoubleByteCode() {
  std::vector<std::uint16_t> codes;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) {
      continue;
    }
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    }
  }
  return codes;
}

#ifndef _WIN32
std::string utf8Of(char32_t character) {
  std::string text;
  appendUtf8(text, character);
  return text;
}

// The C library's converter, for comparison.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(handle_);
    }
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The whole input converted, or none when any of it does not convert.
  std::optional<std::string> convert(const std::string& input) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string in = input;
    std::string out(input.size() * 4 + 8, '\0');
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t handle_;
};

TEST(CodePage932Test, DecodesEveryCodeAsTheCLibrarysWindows31J) {
  Iconv decoder("UTF-8", "WINDOWS-31J");
  ASSERT_TRUE(decoder.usable());
  std::vector<std::uint16_t> codes = everyDoubleByteCode();
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    codes.push_back(static_cast<std::uint16_t>(byte));
  }
  int decodable = 0;
  for (const std::uint16_t code : codes) {
    const std::optional<char32_t> character = codePage932Character(code);
    const std::optional<std::string> expected = decoder.convert(bytesOfCode(code));
    // A lead byte alone is an incomplete character, which iconv leaves unread.
    ASSERT_EQ(character.has_value(), expected.has_value()) << "code " << std::hex << code;
    if (character) {
      ASSERT_EQ(utf8Of(*character), *expected) << "code " << std::hex << code;
      ++decodable;
    }
  }
  EXPECT_EQ(decodable, 9795);  // the charmap's entries, the irreversible ones among them
}

// The C library also encodes some characters to the code of a look-alike
// (U+00A2 CENT SIGN as the code of U+FFE0); such a text would not dump back
// as it was written, so the converter refuses those characters.
TEST(CodePage932Test, EncodesEveryCharacterAsTheCLibrarysWindows31JOrRefusesALookAlike) {
  Iconv encoder("WINDOWS-31J", "UTF-8");
  Iconv decoder("UTF-8", "WINDOWS-31J");
  ASSERT_TRUE(encoder.usable() && decoder.usable());
  int lookAlikes = 0;
  for (char32_t character = 0; character <= 0xFFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;
    }
    const std::optional<std::uint16_t> code = codePage932Code(character);
    const std::optional<std::string> expected = encoder.convert(utf8Of(character));
    const auto name = [&] { return "U+" + std::to_string(static_cast<std::uint32_t>(character)); };
    if (code) {
      ASSERT_EQ(std::optional<std::string>(bytesOfCode(*code)), expected) << name();
    } else if (expected) {
      ASSERT_NE(decoder.convert(*expected), utf8Of(character)) << name();
      ++lookAlikes;
    }
  }
  EXPECT_LT(lookAlikes, 40);
}

// What the C library writes for a character that code page 932 lacks is the
// code of a look-alike; that look-alike is the character's stand-in. Where
// the C library writes an ASCII byte (¥ as 0x5C, the backslash), the stand-in
// is the character's full-width form instead.
TEST(CodePage932Test, EveryCharacterThatTheCLibraryWritesAsALookAlikesCodeHasThatStandIn) {
  Iconv encoder("WINDOWS-31J", "UTF-8");
  Iconv decoder("UTF-8", "WINDOWS-31J");
  ASSERT_TRUE(encoder.usable() && decoder.usable());
  int standIns = 0;
  for (char32_t character = 0x80; character <= 0xFFFF; ++character) {
    if ((character >= 0xD800 && character <= 0xDFFF) || codePage932Code(character)) {
      continue;
    }
    const std::optional<std::string> written = encoder.convert(utf8Of(character));
    if (!written) {
      continue;
    }
    const std::optional<char32_t> standIn = codePage932LookAlike(character);
    const std::string name = codePointName(character);
    ASSERT_TRUE(standIn.has_value()) << name;
    if (written->size() == 1) {
      EXPECT_GE(*standIn, 0xFF01u) << name;
    } else {
      EXPECT_EQ(decoder.convert(*written), utf8Of(*standIn)) << name;
    }
    ++standIns;
  }
  EXPECT_EQ(standIns, 9);
}
#else
TEST(CodePage932Test, DecodesEveryDoubleByteCodeAsWindows) {
  int differences = 0;
  for (const std::uint16_t code : everyDoubleByteCode()) {
    const std::string bytes = bytesOfCode(code);
    wchar_t wide[2] = {};
    const int length =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 2);
    const std::optional<char32_t> character = codePage932Character(code);
    const std::optional<char32_t> expected =
        length == 1 ? std::optional<char32_t>(static_cast<char32_t>(wide[0])) : std::nullopt;
    if (character != expected) {
      ADD_FAILURE() << "code " << std::hex << code;
      if (++differences > 20) {
        return;
      }
    }
  }
}
#endif

// Strings of bytes, and what decoding makes of them.
struct DecodingCase {
  const char* name;
  std::string bytes;
  std::optional<std::string> text;
};

TEST(CodePage932Test, DecodesOnlyWhatEncodesBackToTheSameBytes) {
  const std::vector<DecodingCase> cases = {
      {"ascii", "Player 1", "Player 1"},
      {"kana and kanji", "\x82\xb1\x82\xf1\x8a\xbf", "こん漢"},
      {"half-width katakana", "\xb1\xb2", "ｱｲ"},
      {"backslash and tilde stay ascii", "\\~", "\\~"},
      {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"lead byte at the end", "a\x82", std::nullopt},
      {"trail byte out of range", "\x82\x20", std::nullopt},
      {"a code without a character", "\x85\x40", std::nullopt},
      {"0x80 has no character", "\x80", std::nullopt},
      {"0xA0 has no character", "\xa0", std::nullopt},
      {"NEC-selected IBM code, whose character has an IBM code", "\xed\x40", std::nullopt},
      {"IBM code of a character of row 2", "\xfa\x54", std::nullopt},
      {"NEC row 13 code of a character of row 2", "\x87\x90", std::nullopt},
      {"IBM extension", "\xfa\x40", "ⅰ"},
      {"user-defined area", "\xf0\x40", "\xee\x80\x80"},
  };
  for (const DecodingCase& testCase : cases) {
    EXPECT_EQ(decodeCodePage932(testCase.bytes), testCase.text) << testCase.name;
    if (testCase.text) {
      EXPECT_EQ(encodeCodePage932(*testCase.text), testCase.bytes) << testCase.name;
    }
  }
}

TEST(CodePage932Test, RefusesTextsItCannotEncode) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a character outside code page 932", "é"},
      {"a character outside the Basic Multilingual Plane", "\xf0\x9f\x98\x80"},
      {"a truncated sequence", "\xe3\x81"},
      {"an overlong sequence", "\xc0\xaf"},
      {"an encoded surrogate", "\xed\xa0\x80"},
      {"a stray continuation byte", "\x80"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(encodeCodePage932(text), std::nullopt) << name;
  }
}

// A lead byte at the end of the bytes given is half a character, whatever
// follows them in memory.
TEST(CodePage932Test, TextIsWholeCharactersOfTheBytesGivenAlone) {
  const std::string stored = "A\x82\xa0";  // "Aあ"
  EXPECT_TRUE(isCodePage932Text(stored));
  EXPECT_FALSE(isCodePage932Text(std::string_view(stored).substr(0, 2)));
  EXPECT_FALSE(isCodePage932Text("\x82\x20"));
  EXPECT_TRUE(isCodePage932Text(""));
}

}  // namespace
}  // namespace stagegen
