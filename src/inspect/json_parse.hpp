#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "inspect/json_reader.hpp"

namespace stagegen {

// Parses the JSON text of a dump for JsonReader, joining the hex lines of a
// block into one string as they are parsed, which keeps the parsed document
// of a large dump within a few times its text.
//
// What no JsonReader could take is refused here, with an InputError that
// names `fileName`, the line and the column (in characters, as an editor
// counts them) and, where there is one, the JSON path: a syntax error, said
// for what it is where it is a common slip (a comma behind the last element,
// a comment, a string in single quotes, a file saved as UTF-16 or
// Shift_JIS); a key that an object holds twice, with both places; a number
// that no field can hold.
JsonDocument parseJsonText(std::istream& stream, const std::string& fileName);
JsonDocument parseJsonText(std::string_view text, const std::string& fileName);

}  // namespace stagegen
