#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "stageinfo/table_encoding.hpp"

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
// commas in the table's encoding. A field that is quoted as spreadsheets
// quote (a double quote, the content with every double quote doubled, a
// double quote right before the next comma or the line's end) holds its
// content, which may hold commas; in any other field a double quote is an
// ordinary byte and a comma ends it.
struct CsvRow {
  int line = 0;  // counted from 1, the header being line 1
  TableEncoding encoding = TableEncoding::shiftJis;
  std::array<std::string, stageInfoColumn::count> fields;
};

// What is wrong with a table: every problem that its reader finds, so that an
// author sees them all in one run.
class CsvProblems {
 public:
  explicit CsvProblems(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& fileName() const noexcept { return fileName_; }

  // A problem of the row at one of its columns (from 1), or of the whole row.
  void add(const CsvRow& row, int column, const std::string& problem);
  void add(int line, const std::string& problem);
  void add(int line, int column, const std::string& problem);

  // When there is a problem, an InputError with one line per problem in line
  // and column order, at most 20 of them and then one that says how many
  // more there are.
  void throwIfAny();

 private:
  struct Problem {
    int column;  // 0 for the whole row
    std::string message;
  };
  void record(int line, int column, std::string message);
  void finishLine();

  std::string fileName_;
  int line_ = 0;                 // of the problems not yet in messages_
  std::vector<Problem> ofLine_;  // the problems of that line, in the order found
  std::vector<std::string> messages_;
  std::size_t count_ = 0;
};

// The stage rows of the table's contents, in UTF-8 or Shift_JIS (see
// tableTextOf, which tells `notices` of a reading that is not certain), given
// to `visit` one at a time in file order, so that reading a table takes
// memory for what its readers keep rather than for every row at once.
//
// Lines end at a line feed, a carriage return before it dropped; in a table
// whose first line ends with a carriage return alone, at any carriage return,
// line feed or both. The last line may lack its line end. The first line is a
// header and is skipped whatever it holds. Blank lines are skipped, and so are
// rows of only empty fields (",,,,", as spreadsheets save an empty row).
//
// A row with fewer than 18 fields is a problem of its line and is not
// visited; fields after the 18th are ignored. The problem names its cause
// where the line shows it: a quoted field that does not close on its line (a
// line break inside a cell: the row, with the lines the cell goes on to, is
// one problem at the cell, with the row as the spreadsheet numbers it), or a
// row of tabs or semicolons rather than commas. After the last row, the
// problems that were found (see CsvProblems) are thrown as one InputError.
void forEachCsvRow(ByteSpan contents, const std::string& fileName, const NoticeSink& notices,
                   const std::function<void(const CsvRow&, CsvProblems&)>& visit);

// A Shift_JIS number field: an optional sign and decimal digits, each
// half-width or full-width (＋, －, ０ to ９), with spaces (also full-width)
// and tabs around them ignored; an empty (or blank) field is 0. Nothing when
// the field is anything else or outside the signed 32-bit range.
std::optional<std::int32_t> parseCsvNumber(std::string_view field);

// The column (from 1) of the row as a number; none and a problem at
// "file:line:column" when it is not one.
std::optional<std::int32_t> csvNumber(const CsvRow& row, int column, CsvProblems& problems);

// The column (from 1) of the row as a Shift_JIS text of at most
// `maximumLength` bytes (a UTF-8 table's text converted); an empty text and a
// problem at "file:line:column" when it is longer, holds a zero byte, which
// no text of the binary formats can hold, or holds a character that Shift_JIS
// cannot hold.
std::string csvText(const CsvRow& row, int column, std::size_t maximumLength, CsvProblems& problems);

// The column's field as its author typed it, for messages, in double quotes:
// "１２x" (a long one cut short).
std::string csvTypedField(const CsvRow& row, int column);

// The same as the end of a message about a number: （"１２x" と書かれています）,
// or （空です） for an empty field.
std::string csvFieldForMessage(const CsvRow& row, int column);

// What a column holds, for messages ("ステージ番号").
std::string csvColumnLabel(int column);

}  // namespace stagegen
