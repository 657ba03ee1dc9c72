#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stagegen {

// The next character of valid UTF-8 at `position`, which it moves past; none
// (and `position` unchanged) for a malformed, truncated, overlong or surrogate
// sequence.
std::optional<char32_t> nextUtf8Character(std::string_view text, std::size_t& position);

// The character as UTF-8 at the end of `out`.
void appendUtf8(std::string& out, char32_t character);

}  // namespace stagegen
