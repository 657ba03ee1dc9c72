#include "stageinfo/csv_rows.hpp"

#include <algorithm>

#include "codec/input_error.hpp"
#include "codepage/code_page_932.hpp"
#include "codepage/look_alikes.hpp"
#include "codepage/readable_text.hpp"

namespace stagegen {
namespace {

constexpr Byte lineFeed = '\n';
constexpr Byte carriageReturn = '\r';
constexpr char fieldSeparator = ',';
constexpr char quote = '"';

constexpr std::size_t problemsShown = InputError::problemsShown;
// The most characters of a field that a message quotes.
constexpr std::size_t longestQuoted = 24;

// Where the quoted field that starts at `start` (a double quote) ends, behind
// its closing quote; none when the field is not completely quoted.
std::optional<std::size_t> quotedFieldEnd(std::string_view line, std::size_t start) {
  for (std::size_t position = start + 1;;) {
    const std::size_t closing = line.find(quote, position);
    if (closing == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view behind = line.substr(closing + 1);
    if (behind.starts_with(quote)) {
      position = closing + 2;  // a doubled quote
      continue;
    }
    if (behind.empty() || behind.starts_with(fieldSeparator)) {
      return closing + 1;
    }
    return std::nullopt;
  }
}

// The content of a completely quoted field, its doubled quotes single.
void unquote(std::string_view quoted, std::string& field) {
  const std::string_view content = quoted.substr(1, quoted.size() - 2);
  for (std::size_t position = 0; position < content.size(); ++position) {
    field += content[position];
    if (content[position] == quote) {
      ++position;
    }
  }
}

// Splits one line (without its line end) into the fields of `row`, or only
// counts them when there is no row; returns the number of fields, of which
// only the first 18 are kept. A Shift_JIS trail byte is never a comma or a
// double quote, so both encodings split alike.
std::size_t splitFields(std::string_view line, CsvRow* row) {
  std::size_t fieldCount = 0;
  for (std::size_t position = 0;;) {
    std::string* const field = row != nullptr && fieldCount < row->fields.size() ? &row->fields[fieldCount] : nullptr;
    ++fieldCount;
    if (field != nullptr) {
      field->clear();
    }
    std::optional<std::size_t> end;
    if (line.substr(position).starts_with(quote)) {
      end = quotedFieldEnd(line, position);
      if (end && field != nullptr) {
        unquote(line.substr(position, *end - position), *field);
      }
    }
    if (!end) {
      // Byte by byte: fields are short, and their strings keep their capacity
      // from row to row.
      std::size_t byte = position;
      for (; byte < line.size() && line[byte] != fieldSeparator; ++byte) {
        if (field != nullptr) {
          field->push_back(line[byte]);
        }
      }
      end = byte;
    }
    if (*end == line.size()) {
      break;
    }
    position = *end + 1;
  }
  if (row != nullptr) {
    for (std::size_t unused = fieldCount; unused < row->fields.size(); ++unused) {
      row->fields[unused].clear();
    }
  }
  return fieldCount;
}

// How the table's lines end: at a line feed, a carriage return before it
// dropped (a carriage return elsewhere is a byte of its field); or, in a table
// whose first line ends with a carriage return alone (as the old Mac form of
// CSV is saved), at any carriage return, line feed, or both.
enum class LineEnds { atLineFeed, atEither };

LineEnds lineEndsOf(std::string_view text) {
  const std::string_view firstEnd = text.substr(std::min(text.find_first_of("\r\n"), text.size()), 2);
  const bool carriageReturnAlone = firstEnd.starts_with('\r') && firstEnd != "\r\n";
  return carriageReturnAlone ? LineEnds::atEither : LineEnds::atLineFeed;
}

// One line of the text, without its line end, and where the next one starts.
struct TextLine {
  std::string_view text;
  std::size_t next = 0;
};

TextLine lineAt(std::string_view text, std::size_t start, LineEnds lineEnds) {
  if (lineEnds == LineEnds::atEither) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    std::size_t next = std::min(end + 1, text.size());
    if (text.substr(end).starts_with("\r\n")) {
      ++next;
    }
    return {text.substr(start, end - start), next};
  }
  const std::size_t lineFeedAt = std::min(text.find(static_cast<char>(lineFeed), start), text.size());
  // End of file ends the last line as a line feed would, so a carriage
  // return before it is a line end as well.
  std::size_t end = lineFeedAt;
  if (end != start && text[end - 1] == static_cast<char>(carriageReturn)) {
    --end;
  }
  return {text.substr(start, end - start), std::min(lineFeedAt + 1, text.size())};
}

// Whether the line holds only empty fields, as a spreadsheet saves an empty
// row (",,,,"; a field quoted empty, "", is empty too): such a row is blank.
bool holdsOnlyEmptyFields(std::string_view line) {
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(line.find(fieldSeparator, start), line.size());
    const std::string_view field = line.substr(start, end - start);
    if (!field.empty() && field != "\"\"") {
      return false;
    }
    if (end == line.size()) {
      return true;
    }
    start = end + 1;
  }
}

// The column (from 1) of the quoted field that is still open at the end of
// the line, as a spreadsheet reads the line: a field that starts with a
// double quote runs, commas and line ends included, to the next double quote
// that is not doubled. A quoted field that started on an earlier line is
// open at the line's start when `openAtStart` (column 1 is then that field's
// rest). 0 when no field is open at the end.
int columnOpenAtEnd(std::string_view line, bool openAtStart) {
  int column = 1;
  bool inside = openAtStart;
  bool atFieldStart = !openAtStart;
  for (std::size_t position = 0; position < line.size(); ++position) {
    const char byte = line[position];
    if (inside) {
      if (byte == quote) {
        if (line.substr(position + 1).starts_with(quote)) {
          ++position;
        } else {
          inside = false;
        }
      }
      continue;
    }
    if (byte == fieldSeparator) {
      ++column;
      atFieldStart = true;
      continue;
    }
    inside = byte == quote && atFieldStart;
    atFieldStart = false;
  }
  return inside ? column : 0;
}

// The separator that a row of too few fields was saved with instead of the
// comma, if it holds more of it than commas: a tab or a semicolon.
std::optional<char> otherSeparator(std::string_view line) {
  const auto count = [line](char byte) { return std::count(line.begin(), line.end(), byte); };
  const auto commas = count(fieldSeparator);
  const auto tabs = count('\t');
  const auto semicolons = count(';');
  if (std::max(tabs, semicolons) <= commas) {
    return std::nullopt;
  }
  return tabs >= semicolons ? '\t' : ';';
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

// A number field of ASCII: an optional sign and decimal digits between blanks.
std::optional<std::int32_t> parseAsciiNumber(std::string_view field) {
  while (!field.empty() && isBlank(field.front())) {
    field.remove_prefix(1);
  }
  while (!field.empty() && isBlank(field.back())) {
    field.remove_suffix(1);
  }
  if (field.empty()) {
    return 0;
  }
  const bool negative = field.front() == '-';
  if (negative || field.front() == '+') {
    field.remove_prefix(1);
  }
  if (field.empty()) {
    return std::nullopt;
  }
  // The magnitude is bounded as it grows, so any number of digits is safe.
  constexpr std::int64_t largestMagnitude = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  for (const char byte : field) {
    if (byte < '0' || byte > '9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (byte - '0');
    if (magnitude > largestMagnitude) {
      return std::nullopt;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// A number field with full-width digits, signs or spaces: the number of its
// ASCII form; none when it holds any other character beyond ASCII.
std::optional<std::int32_t> parseFullWidthNumber(std::string_view field) {
  constexpr std::uint16_t fullWidthSpace = 0x8140;  // 　
  constexpr std::uint16_t fullWidthPlus = 0x817B;   // ＋
  constexpr std::uint16_t fullWidthMinus = 0x817C;  // －
  constexpr std::uint16_t fullWidthZero = 0x824F;   // ０
  std::string ascii;
  for (std::size_t position = 0; position < field.size(); ++position) {
    const auto byte = static_cast<unsigned char>(field[position]);
    if (byte < 0x80) {
      ascii += static_cast<char>(byte);
      continue;
    }
    const std::string_view pair = field.substr(position++, 2);
    if (pair.size() != 2) {
      return std::nullopt;
    }
    const auto code = static_cast<std::uint16_t>(byte << 8 | static_cast<unsigned char>(pair[1]));
    if (code == fullWidthSpace) {
      ascii += ' ';
    } else if (code == fullWidthPlus) {
      ascii += '+';
    } else if (code == fullWidthMinus) {
      ascii += '-';
    } else if (code >= fullWidthZero && code <= fullWidthZero + 9) {
      ascii += static_cast<char>('0' + (code - fullWidthZero));
    } else {
      return std::nullopt;
    }
  }
  return parseAsciiNumber(ascii);
}

// The field's Shift_JIS bytes: the field itself, or a UTF-8 table's field
// converted into `converted`; none when it does not convert, with where and
// why in `failure`.
std::optional<std::string_view> shiftJisField(const CsvRow& row, int column, std::string& converted,
                                              std::optional<CodePage932Failure>& failure) {
  const std::string& field = row.fields[static_cast<std::size_t>(column - 1)];
  if (row.encoding == TableEncoding::shiftJis) {
    return field;
  }
  converted.clear();
  failure = appendCodePage932(field, converted);
  if (failure) {
    return std::nullopt;
  }
  return converted;
}

}  // namespace

void CsvProblems::add(const CsvRow& row, int column, const std::string& problem) {
  record(row.line, column, InputError::atLine(fileName_, row.line, column, problem).what());
}

void CsvProblems::add(int line, const std::string& problem) {
  record(line, 0, InputError::atLine(fileName_, line, problem).what());
}

void CsvProblems::add(int line, int column, const std::string& problem) {
  record(line, column, InputError::atLine(fileName_, line, column, problem).what());
}

void CsvProblems::record(int line, int column, std::string message) {
  if (line != line_) {
    finishLine();
    line_ = line;
  }
  ofLine_.push_back(Problem{column, std::move(message)});
}

void CsvProblems::finishLine() {
  // A reader takes a row's columns in its own order.
  std::ranges::stable_sort(ofLine_, std::ranges::less{}, &Problem::column);
  for (Problem& problem : ofLine_) {
    if (messages_.size() < problemsShown) {
      messages_.push_back(std::move(problem.message));
    }
    ++count_;
  }
  ofLine_.clear();
}

void CsvProblems::throwIfAny() {
  finishLine();
  if (count_ == 0) {
    return;
  }
  throw InputError::ofProblems(fileName_, messages_, count_);
}

namespace {

// The lines of the text, one spreadsheet row at a time. A quoted field that
// is still open at the end of its line holds a line break, as a spreadsheet
// saves a cell with one; the row then goes on to the line where the field
// closes. Such a row is taken as one only where its lines, each read on its
// own, would be refused anyway (one of them has too few fields), so that no
// table that reads line by line reads otherwise.
class SpreadsheetRows {
 public:
  SpreadsheetRows(std::string_view text) : text_(text), lineEnds_(lineEndsOf(text)) {}

  // One row: its first line and, when it holds a line break in a cell, the
  // column of that cell and how many lines it takes.
  struct Row {
    int line = 0;  // in the file, from 1
    std::string_view text;
    int brokenColumn = 0;  // 0 when no cell of the row holds a line break
    int lines = 1;
  };

  bool atEnd() const { return position_ >= text_.size(); }

  Row next() {
    const TextLine first = lineAt(text_, position_, lineEnds_);
    Row row{line_, first.text, 0, 1};
    position_ = first.next;
    ++line_;
    const int openColumn = columnOpenAtEnd(first.text, false);
    if (openColumn == 0) {
      return row;
    }
    // Where the open field closes, and whether a line on the way would be
    // refused as too short (the header is never refused).
    const bool firstTooShort = row.line != 1 && isShort(first.text);
    // A line inside what an earlier search went through goes on from its end
    // as that search did, so it ends as that one ended: each line is searched
    // through once, however many open fields lead into it. Where that search
    // closed, the line is not short (else its row would have been taken
    // whole); where it reached the end of the text, the line is alone.
    if (position_ < searchedEnd_) {
      row.brokenColumn = firstTooShort ? openColumn : 0;
      return row;
    }
    bool tooShort = firstTooShort;
    std::size_t position = position_;
    int lines = 1;
    for (bool open = true; open;) {
      if (position >= text_.size()) {
        // It never closes: the line alone, as a spreadsheet cannot read it.
        searchedEnd_ = text_.size();
        row.brokenColumn = firstTooShort ? openColumn : 0;
        return row;
      }
      const TextLine more = lineAt(text_, position, lineEnds_);
      open = columnOpenAtEnd(more.text, true) != 0;
      tooShort = tooShort || isShort(more.text);
      position = more.next;
      ++lines;
    }
    // Each line of it has its 18 fields (or the first is the header).
    searchedEnd_ = position;
    if (tooShort) {
      row.brokenColumn = openColumn;
      row.lines = lines;
      position_ = position;
      line_ += lines - 1;
    }
    return row;
  }

 private:
  static bool isShort(std::string_view line) {
    return !line.empty() && !holdsOnlyEmptyFields(line) && splitFields(line, nullptr) < stageInfoColumn::count;
  }

  std::string_view text_;
  LineEnds lineEnds_;
  std::size_t position_ = 0;
  int line_ = 1;
  // How far the last search for where an open field closes went through the
  // text (a search whose row was taken whole is behind the rows read since).
  std::size_t searchedEnd_ = 0;
};

}  // namespace

void forEachCsvRow(ByteSpan contents, const std::string& fileName, const NoticeSink& notices,
                   const std::function<void(const CsvRow&, CsvProblems&)>& visit) {
  const TableText table = tableTextOf(contents, fileName, notices);
  const std::string_view text(reinterpret_cast<const char*>(table.contents.data()), table.contents.size());
  CsvProblems problems(fileName);
  CsvRow row;
  row.encoding = table.encoding;
  SpreadsheetRows rows(text);
  // Lines that a line break in a cell added: the spreadsheet's row numbers
  // are the file's lines less these.
  int linesInCells = 0;
  for (bool header = true; !rows.atEnd(); header = false) {
    const SpreadsheetRows::Row next = rows.next();
    if (next.brokenColumn != 0 && !header) {
      problems.add(next.line, next.brokenColumn,
                   "セルの中で改行されています（表計算ソフトの " + std::to_string(next.line - linesInCells) +
                       " 行目）。セルの中の改行を消してから保存し直してください。");
    }
    linesInCells += next.lines - 1;
    // The header is skipped whatever it holds.
    if (header || next.brokenColumn != 0 || next.text.empty() || holdsOnlyEmptyFields(next.text)) {
      continue;
    }
    const std::size_t fieldCount = splitFields(next.text, &row);
    if (fieldCount < row.fields.size()) {
      if (const std::optional<char> separator = otherSeparator(next.text)) {
        problems.add(next.line, std::string("項目が") + (*separator == '\t' ? "タブ" : "セミコロン（;）") +
                                    "で区切られています。区切りをコンマ（,）にして保存し直してください"
                                    "（Excel なら「CSV (コンマ区切り)」か「CSV UTF-8 (コンマ区切り)」、"
                                    "LibreOffice Calc なら「テキスト CSV」で区切りに「,」を選びます）。");
      } else {
        problems.add(next.line, "列が " + std::to_string(stageInfoColumn::count) + " 個必要ですが、" +
                                    std::to_string(fieldCount) + " 個しかありません。");
      }
      continue;
    }
    row.line = next.line;
    visit(row, problems);
  }
  problems.throwIfAny();
}

std::optional<std::int32_t> parseCsvNumber(std::string_view field) {
  if (const std::optional<std::int32_t> value = parseAsciiNumber(field)) {
    return value;
  }
  return parseFullWidthNumber(field);  // of ASCII alone, refused as above
}

std::optional<std::int32_t> csvNumber(const CsvRow& row, int column, CsvProblems& problems) {
  std::optional<std::int32_t> value;
  if (row.encoding == TableEncoding::shiftJis) {
    value = parseCsvNumber(row.fields[static_cast<std::size_t>(column - 1)]);
  } else {
    std::string converted;
    std::optional<CodePage932Failure> failure;
    const std::optional<std::string_view> field = shiftJisField(row, column, converted, failure);
    value = field ? parseCsvNumber(*field) : std::nullopt;
  }
  if (!value) {
    problems.add(row, column,
                 csvColumnLabel(column) + (column >= stageInfoColumn::firstNormalCount ? " " : "") +
                     "は -2147483648 から 2147483647 までの整数で書いてください" + csvFieldForMessage(row, column) +
                     "。");
  }
  return value;
}

std::string csvText(const CsvRow& row, int column, std::size_t maximumLength, CsvProblems& problems) {
  std::string converted;
  std::optional<CodePage932Failure> failure;
  const std::optional<std::string_view> text = shiftJisField(row, column, converted, failure);
  if (!text) {
    if (failure->character) {
      problems.add(row, column,
                   csvColumnLabel(column) + " " + csvTypedField(row, column) +
                       " に Shift_JIS で表せない文字があります: " + describeUnencodableCharacter(*failure->character) +
                       "。");
    } else {
      problems.add(
          row, column,
          csvColumnLabel(column) + " " + csvTypedField(row, column) + " に UTF-8 として読めないバイトがあります。");
    }
    return {};
  }
  if (text->size() > maximumLength) {
    problems.add(row, column,
                 csvColumnLabel(column) + " " + csvTypedField(row, column) + " が長すぎます（Shift_JIS で " +
                     std::to_string(text->size()) + " バイト、最大 " + std::to_string(maximumLength) + " バイト）。");
    return {};
  }
  if (text->find('\0') != std::string::npos) {
    problems.add(row, column, csvColumnLabel(column) + "に 0 のバイトが含まれています。");
    return {};
  }
  if (row.encoding == TableEncoding::utf8) {
    return converted;
  }
  return std::string(*text);
}

std::string csvTypedField(const CsvRow& row, int column) {
  const std::string& field = row.fields[static_cast<std::size_t>(column - 1)];
  std::string quoted(1, '"');
  quoted += row.encoding == TableEncoding::utf8 ? readableUtf8(field, longestQuoted)
                                                : readableCodePage932(field, longestQuoted);
  quoted += '"';
  return quoted;
}

std::string csvFieldForMessage(const CsvRow& row, int column) {
  if (row.fields[static_cast<std::size_t>(column - 1)].empty()) {
    return "（空です）";
  }
  return "（" + csvTypedField(row, column) + " と書かれています）";
}

std::string csvColumnLabel(int column) {
  using namespace stageInfoColumn;
  const auto countLabel = [column](const char* mode, int firstColumn) {
    return std::string(mode) + "の回数 " + std::to_string(column - firstColumn + 1);
  };
  switch (column) {
    case stageNumber:
      return "ステージ番号";
    case world:
      return "ワールド番号";
    case normalName:
      return "ノーマルのステージ名";
    case normalNote:
      return "ノーマルの補足テキスト";
    case hardName:
      return "ハードのステージ名";
    case hardNote:
      return "ハードの補足テキスト";
    default:
      break;
  }
  if (column >= firstNormalCount && column < hardName) {
    return countLabel("ノーマル", firstNormalCount);
  }
  if (column >= firstHardCount && column <= count) {
    return countLabel("ハード", firstHardCount);
  }
  return "列 " + std::to_string(column);
}

}  // namespace stagegen
