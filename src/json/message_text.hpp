#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stagegen {

// What a message quotes from a user's JSON (a key, a value, a path made of
// keys), as it may be shown: a control character escaped as in JSON (\n,
// \u001b), so that a message stays one line and nothing reaches the terminal
// as a command, and a text longer than `longest` characters cut, with "…".
std::string quotedInMessage(std::string_view utf8Text, std::size_t longest = 40);

}  // namespace stagegen
