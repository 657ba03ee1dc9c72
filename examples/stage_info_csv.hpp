#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stagegen::example {

// The stage information table as an author fills it in with a spreadsheet:
// the example's table and every test's are written with these.

// One stage row. Texts are Shift_JIS bytes; an empty name leaves the stage
// out of that mode.
struct StageRow {
  std::int32_t stageNumber = 0;
  std::int32_t world = 0;  // 1 to 10
  std::string normalName;
  std::string normalNote;
  std::array<std::int32_t, 6> normalCounts{};
  std::string hardName;
  std::string hardNote;
  std::array<std::int32_t, 6> hardCounts{};
};

// The row's 18 fields, in column order, so that a test can replace one.
inline std::array<std::string, 18> stageRowFields(const StageRow& row) {
  std::array<std::string, 18> fields;
  fields[0] = std::to_string(row.stageNumber);
  fields[1] = std::to_string(row.world);
  fields[2] = row.normalName;
  fields[3] = row.normalNote;
  fields[10] = row.hardName;
  fields[11] = row.hardNote;
  for (std::size_t k = 0; k < 6; ++k) {
    fields[4 + k] = std::to_string(row.normalCounts[k]);
    fields[12 + k] = std::to_string(row.hardCounts[k]);
  }
  return fields;
}

// A text as a spreadsheet writes it into its field, so that it reads back as
// it is: in double quotes, its double quotes doubled, when it holds a comma or
// starts with a double quote; otherwise as it is.
inline std::string spreadsheetField(std::string_view text) {
  if (text.find(',') == std::string_view::npos && (text.empty() || text.front() != '"')) {
    return std::string(text);
  }
  std::string field = "\"";
  for (const char byte : text) {
    field += byte;
    if (byte == '"') {
      field += '"';
    }
  }
  return field + '"';
}

// Fields joined by commas, without a line end.
inline std::string csvLine(std::span<const std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (&field != fields.data()) {
      line += ',';
    }
    line += field;
  }
  return line;
}

inline std::string csvLine(const StageRow& row) { return csvLine(stageRowFields(row)); }

// A whole table: the header line, then every line, each followed by lineEnd.
inline std::string csvTable(std::string_view header, const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string table(header);
  table += lineEnd;
  for (const std::string& line : lines) {
    table += line;
    table += lineEnd;
  }
  return table;
}

}  // namespace stagegen::example
