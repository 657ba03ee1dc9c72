#pragma once

#include <string>

#include "base/bytes.hpp"

namespace stagegen {

// How the table's texts are stored: as the game's Shift_JIS (code page 932),
// or as UTF-8, as spreadsheets save it.
enum class TableEncoding { shiftJis, utf8 };

// The table's contents behind a byte-order mark, and their encoding.
struct TableText {
  TableEncoding encoding = TableEncoding::shiftJis;
  ByteSpan contents;
};

// The encoding of the table's contents: UTF-8 when they start with its
// byte-order mark, or when they are valid UTF-8 throughout and hold a
// character of three bytes or more (Shift_JIS text of Japanese is practically
// never that; a table of ASCII alone reads the same either way). A table in
// UTF-16 is an InputError that says how to save it instead.
TableText tableTextOf(ByteSpan contents, const std::string& fileName);

}  // namespace stagegen
