#include "stageinfo/csv_rows.hpp"

#include <algorithm>

#include "codec/input_error.hpp"

namespace stagegen {
namespace {

constexpr Byte lineFeed = '\n';
constexpr Byte carriageReturn = '\r';
constexpr char fieldSeparator = ',';

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

// Splits one line (without its line end) at every comma into the row's
// fields; returns the number of fields, of which only the first 18 are kept.
std::size_t splitFields(ByteSpan line, CsvRow& row) {
  for (std::string& field : row.fields) {
    field.clear();
  }
  std::size_t fieldCount = 1;
  for (const Byte byte : line) {
    if (byte == fieldSeparator) {
      ++fieldCount;
    } else if (fieldCount <= row.fields.size()) {
      row.fields[fieldCount - 1].push_back(static_cast<char>(byte));
    }
  }
  return fieldCount;
}

// What the field holds, for a message, when it is short ASCII text: the
// table's other bytes are Shift_JIS and the messages are not.
std::string quotedForMessage(const std::string& field) {
  constexpr std::size_t longestQuoted = 24;
  const bool printable = std::all_of(field.begin(), field.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; });
  if (field.empty() || field.size() > longestQuoted || !printable) {
    return {};
  }
  return "（\"" + field + "\" と書かれています）";
}

}  // namespace

void forEachCsvRow(ByteSpan contents, const std::string& fileName, const std::function<void(const CsvRow&)>& visit) {
  const auto headerEnd = std::find(contents.begin(), contents.end(), lineFeed);
  if (headerEnd == contents.end()) {
    return;
  }
  CsvRow row;
  int line = 2;
  for (auto lineStart = headerEnd + 1; lineStart < contents.end(); ++line) {
    const auto lineFeedAt = std::find(lineStart, contents.end(), lineFeed);
    // End of file ends the last line as a line feed would, so a carriage
    // return before it is a line end as well.
    auto lineEnd = lineFeedAt;
    if (lineEnd != lineStart && *(lineEnd - 1) == carriageReturn) {
      --lineEnd;
    }
    const ByteSpan text(lineStart, lineEnd);
    lineStart = lineFeedAt == contents.end() ? contents.end() : lineFeedAt + 1;
    if (text.empty()) {
      continue;
    }
    const std::size_t fieldCount = splitFields(text, row);
    if (fieldCount < row.fields.size()) {
      throw InputError::atLine(fileName, line,
                               "列が " + std::to_string(stageInfoColumn::count) + " 個必要ですが、" +
                                   std::to_string(fieldCount) + " 個しかありません。");
    }
    row.line = line;
    visit(row);
  }
}

std::optional<std::int32_t> parseCsvNumber(std::string_view field) {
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

std::int32_t csvNumber(const CsvRow& row, int column, const std::string& fileName) {
  const std::string& field = row.fields[static_cast<std::size_t>(column - 1)];
  const std::optional<std::int32_t> value = parseCsvNumber(field);
  if (!value) {
    throw InputError::atLine(fileName, row.line, column,
                             csvColumnLabel(column) + "は -2147483648 から 2147483647 までの整数で書いてください" +
                                 quotedForMessage(field) + "。");
  }
  return *value;
}

std::string csvText(const CsvRow& row, int column, std::size_t maximumLength, const std::string& fileName) {
  const std::string& text = row.fields[static_cast<std::size_t>(column - 1)];
  if (text.size() > maximumLength) {
    throw InputError::atLine(fileName, row.line, column,
                             csvColumnLabel(column) + "が長すぎます（" + std::to_string(text.size()) +
                                 " バイト、最大 " + std::to_string(maximumLength) + " バイト）。");
  }
  if (text.find('\0') != std::string::npos) {
    throw InputError::atLine(fileName, row.line, column, csvColumnLabel(column) + "に 0 のバイトが含まれています。");
  }
  return text;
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
