#pragma once

#include <string>
#include <string_view>

namespace stagegen {

// A UTF-8 string as a JSON string: '"' and '\' escaped, the controls below
// U+0020 as \b \f \n \r \t or \u00xx (lower-case hex), every other byte
// (DEL and every character of several bytes too) as it is.
std::string jsonString(std::string_view utf8Text);
void appendJsonString(std::string& out, std::string_view utf8Text);

// A text of a record (Shift_JIS bytes) in JSON: a string when the bytes
// convert to Unicode and back unchanged, otherwise {"sjis": "<hex>"}, so that
// every byte is kept.
std::string jsonOfText(std::string_view shiftJisBytes);

}  // namespace stagegen
