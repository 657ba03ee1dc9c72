/*
 * Turns a JSON pointer's text into unescaped tokens and back, and reads a token as an array index.
 * Joining the tokens that jsonPointerTokens gives restores the same pointer, and
 * jsonPointerInMessage builds on that joining for text meant to be read. The functions share no
 * state; the two that can refuse their input do so with nullopt.
 */
#include "json/json_path.hpp"

#include <limits>

#include "json/message_text.hpp"

namespace stagegen {

std::optional<std::vector<std::string>> jsonPointerTokens(std::string_view pointer) {
  std::vector<std::string> tokens;
  if (pointer.empty()) {
    return tokens;
  }
  if (pointer.front() != '/') {
    return std::nullopt;
  }
  for (std::size_t at = 0; at < pointer.size(); ++at) {
    const char character = pointer[at];
    if (character == '/') {
      tokens.emplace_back();
    } else if (character != '~') {
      // The first character is '/', so a token is already there to append to.
      tokens.back() += character;
    } else if (at + 1 < pointer.size() && (pointer[at + 1] == '0' || pointer[at + 1] == '1')) {
      // The increment also consumes the digit, so one pass unescapes once: "~01" becomes "~1", not
      // "/".
      tokens.back() += pointer[++at] == '0' ? '~' : '/';
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

std::string jsonPointerOf(std::span<const std::string> tokens) {
  std::string pointer;
  for (const std::string& token : tokens) {
    pointer += '/';
    for (const char character : token) {
      if (character == '~') {
        pointer += "~0";
      } else if (character == '/') {
        pointer += "~1";
      } else {
        pointer += character;
      }
    }
  }
  return pointer;
}

std::string jsonPointerInMessage(std::span<const std::string> tokens) {
  std::string pointer;
  for (const std::string& token : tokens) {
    // Each token is quoted on its own, so a long key is cut without hiding the tokens behind it.
    // Its '/' counts towards the length.
    pointer += quotedInMessage(jsonPointerOf(std::span(&token, 1)));
  }
  return pointer.empty() ? std::string("/") : pointer;
}

std::optional<std::size_t> jsonArrayIndex(std::string_view token) {
  if (token.empty() || (token.size() > 1 && token.front() == '0')) {
    return std::nullopt;
  }
  std::size_t index = 0;
  for (const char character : token) {
    if (character < '0' || character > '9') {
      return std::nullopt;
    }
    const auto digit = static_cast<std::size_t>(character - '0');
    // Tested before multiplying, since unsigned overflow would wrap to a wrong index. If the
    // maximum were 255, an index of 25 could take the digit 5 (250 / 10 = 25) but not 6 (249 / 10
    // = 24).
    if (index > (std::numeric_limits<std::size_t>::max() - digit) / 10) {
      return std::nullopt;
    }
    index = index * 10 + digit;
  }
  return index;
}

}  // namespace stagegen
