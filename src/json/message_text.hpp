#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json_text.hpp"

namespace stagegen {

// What a message quotes from a user's JSON (a key, a value, a path made of
// keys), as it may be shown: a control character escaped as in JSON (\n,
// \u001b), so that a message stays one line and nothing reaches the terminal
// as a command, and a text longer than `longest` characters cut, with "…".
std::string quotedInMessage(std::string_view utf8Text, std::size_t longest = 40);

// What a syntax error of a JSON text is, as its refusal says it behind the
// place: "JSON として読めません" and, behind a colon, `slip` (what the reader
// knew the mistake to be) or what the bytes where reading stopped show: a
// file saved as UTF-16 (whatever `slip` says) or Shift_JIS, a comma behind
// the last element, a comment, a string in single quotes.
std::string syntaxProblemText(const StopPlace& stop, std::string_view slip);

}  // namespace stagegen
