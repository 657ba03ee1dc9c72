#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bytes.hpp"

namespace stagegen {

// The columns of a stage row, numbered from 1 as in messages.
namespace stageInfoColumn {
inline constexpr int stageNumber = 1;
inline constexpr int world = 2;
inline constexpr int normalName = 3;
inline constexpr int normalNote = 4;
inline constexpr int firstNormalCount = 5;  // to 10
inline constexpr int hardName = 11;
inline constexpr int hardNote = 12;
inline constexpr int firstHardCount = 13;  // to 18
inline constexpr int count = 18;
}  // namespace stageInfoColumn

// One stage row of the table: its first 18 fields, as the bytes between the
// commas (Shift_JIS, unconverted; there is no quoting, so a double quote is an
// ordinary byte).
struct CsvRow {
  int line = 0;  // counted from 1, the header being line 1
  std::array<std::string, stageInfoColumn::count> fields;
};

// The stage rows of the table's contents, given to `visit` one at a time in
// file order, so that reading a table takes memory for what its readers keep
// rather than for every row at once. The first line is a header and is
// skipped whatever it holds; blank lines are skipped; a carriage return at the
// end of a line is dropped; the last line may lack its line feed. A row with
// fewer than 18 fields is an InputError naming its line, thrown after the rows
// before it were visited; fields after the 18th are ignored.
void forEachCsvRow(ByteSpan contents, const std::string& fileName, const std::function<void(const CsvRow&)>& visit);

// A number field: an optional sign and decimal digits, with ASCII spaces and
// tabs around them ignored; an empty (or blank) field is 0. Nothing when the
// field is anything else or outside the signed 32-bit range.
std::optional<std::int32_t> parseCsvNumber(std::string_view field);

// The column (from 1) of the row as a number, or an InputError at
// "file:line:column".
std::int32_t csvNumber(const CsvRow& row, int column, const std::string& fileName);

// The column (from 1) of the row as a text of at most `maximumLength` bytes,
// or an InputError at "file:line:column" when it is longer or holds a zero
// byte, which no text of the binary formats can hold.
std::string csvText(const CsvRow& row, int column, std::size_t maximumLength, const std::string& fileName);

// What a column holds, for messages ("ステージ番号").
std::string csvColumnLabel(int column);

}  // namespace stagegen
