#pragma once

#include <optional>
#include <string>

namespace stagegen {

// The character of code page 932 that looks like `character` and can stand in
// for it, for a character that code page 932 has no code for (the wave dash
// 〜 U+301C has the full-width tilde ～ U+FF5E); none for any other character.
// These are the characters that other converters write as a look-alike's
// code, so that they appear in texts made with other programs.
std::optional<char32_t> codePage932LookAlike(char32_t character);

// A character that code page 932 has no code for, as a message names it, in
// UTF-8: the character, its code point and the look-alike where there is one,
// 「〜」（U+301C、代わりに「～」U+FF5E が使えます）; an invisible character or a
// control character only by its code point.
std::string describeUnencodableCharacter(char32_t character);

// The code point as it is written in messages: U+301C.
std::string codePointName(char32_t character);

}  // namespace stagegen
