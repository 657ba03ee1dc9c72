#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stagegen::fixtures {

// One stage row of a fixture table, as an author would fill it in. Texts are
// Shift_JIS bytes.
struct StageRow {
  std::int32_t stageNumber = 1;
  std::int32_t world = 1;
  std::string normalName;
  std::string normalNote;
  std::array<std::int32_t, 6> normalCounts{};
  std::string hardName;
  std::string hardNote;
  std::array<std::int32_t, 6> hardCounts{};
};

// The row's 18 fields, in column order, so that a test can replace one.
std::array<std::string, 18> stageRowFields(const StageRow& row);

// Fields joined by commas, without a line end.
std::string csvLine(std::span<const std::string> fields);
std::string csvLine(const StageRow& row);

// A whole table: the header line, then every line, each followed by lineEnd.
std::string stageInfoCsv(const std::vector<std::string>& lines, std::string_view lineEnd = "\n",
                         std::string_view header = "No,World,Name,Note,Counts...,Hard name,Hard note,Hard counts...");

}  // namespace stagegen::fixtures
