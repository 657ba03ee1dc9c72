#pragma once

#include <string>

#include "base/bytes.hpp"
#include "codec/notices.hpp"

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
// byte-order mark, or when they hold a byte beyond ASCII and are valid UTF-8
// throughout; Shift_JIS otherwise (a table of ASCII alone reads the same
// either way). Shift_JIS text of kana and kanji is not valid UTF-8: a lead
// byte of 0x81 to 0x9F starts no UTF-8 character. Where valid UTF-8 without
// the mark also reads as Shift_JIS (half-width katakana, and a few kanji
// whose lead byte is 0xE0 or above, can be valid UTF-8), the reading is not
// certain, and `notices` is told which one was taken and how to make it
// certain. A table in UTF-16 is an InputError that says how to save it
// instead.
TableText tableTextOf(ByteSpan contents, const std::string& fileName, const NoticeSink& notices = {});

}  // namespace stagegen
