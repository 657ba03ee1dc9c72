#pragma once

#include <string>
#include <string_view>

namespace stagegen {

// A UTF-8 string as a JSON string, escaped by the JSON library.
std::string jsonString(std::string_view utf8Text);

// A text of a record (Shift_JIS bytes) in JSON: a string when the bytes
// convert to Unicode and back unchanged, otherwise {"sjis": "<hex>"}, so that
// every byte is kept.
std::string jsonOfText(std::string_view shiftJisBytes);

}  // namespace stagegen
