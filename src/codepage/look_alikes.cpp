#include "codepage/look_alikes.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "codepage/utf8.hpp"

namespace stagegen {
namespace {

// Each character that code page 932 lacks beside the look-alike that it has.
// Most of them are the characters of the plain Shift_JIS mapping where code
// page 932 has another character at the same code; the yen sign and the
// overline are single bytes there (0x5C, 0x7E), whose code page 932
// characters are the backslash and the tilde, so they get the full-width
// forms, which look alike in every font. Sorted by the first character.
constexpr std::array<std::pair<char32_t, char32_t>, 10> lookAlikes = {{
    {0x00A2, 0xFFE0},  // ¢ → ￠
    {0x00A3, 0xFFE1},  // £ → ￡
    {0x00A5, 0xFFE5},  // ¥ → ￥
    {0x00A6, 0xFFE4},  // ¦ → ￤
    {0x00AC, 0xFFE2},  // ¬ → ￢
    {0x2014, 0x2015},  // — EM DASH → ― HORIZONTAL BAR
    {0x2016, 0x2225},  // ‖ DOUBLE VERTICAL LINE → ∥ PARALLEL TO
    {0x203E, 0xFFE3},  // ‾ → ￣
    {0x2212, 0xFF0D},  // − MINUS SIGN → － FULLWIDTH HYPHEN-MINUS
    {0x301C, 0xFF5E},  // 〜 WAVE DASH → ～ FULLWIDTH TILDE
}};

// Characters that show nothing of themselves: controls, format characters,
// line and paragraph separators.
bool isInvisible(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x00AD ||
         (character >= 0x200B && character <= 0x200F) || (character >= 0x2028 && character <= 0x202E) ||
         (character >= 0x2060 && character <= 0x206F) || character == 0xFEFF ||
         (character >= 0xFFF9 && character <= 0xFFFB);
}

std::string quoted(char32_t character) {
  std::string text = "「";
  appendUtf8(text, character);
  return text + "」";
}

}  // namespace

std::optional<char32_t> codePage932LookAlike(char32_t character) {
  const auto found = std::lower_bound(lookAlikes.begin(), lookAlikes.end(), character,
                                      [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
  if (found == lookAlikes.end() || found->first != character) {
    return std::nullopt;
  }
  return found->second;
}

std::string codePointName(char32_t character) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (char32_t rest = character; rest != 0 || hex.size() < 4; rest >>= 4) {
    hex.insert(hex.begin(), digits[rest & 0xF]);
  }
  return "U+" + hex;
}

std::string describeUnencodableCharacter(char32_t character) {
  if (isInvisible(character)) {
    return codePointName(character) + "（見えない文字）";
  }
  std::string text = quoted(character) + "（" + codePointName(character);
  if (const std::optional<char32_t> lookAlike = codePage932LookAlike(character)) {
    text += "、代わりに" + quoted(*lookAlike) + codePointName(*lookAlike) + " が使えます";
  }
  return text + "）";
}

}  // namespace stagegen
