/*
 * Turns a stage row into its 18 fields and joins fields and lines into a table. Fields are joined
 * without quoting, so a comma inside a name or note would read as a separator.
 */
#include "support/stage_info_fixtures.hpp"

#include <cstddef>

namespace stagegen::fixtures {

std::array<std::string, 18> stageRowFields(const StageRow& row) {
  std::array<std::string, 18> fields;
  fields[0] = std::to_string(row.stageNumber);
  fields[1] = std::to_string(row.world);
  fields[2] = row.normalName;
  fields[3] = row.normalNote;
  fields[10] = row.hardName;
  fields[11] = row.hardNote;
  // Fills the gaps left above: normal counts take fields 4 to 9, hard counts 12 to 17, so k = 2
  // sets 6 and 14.
  for (std::size_t k = 0; k < 6; ++k) {
    fields[4 + k] = std::to_string(row.normalCounts[k]);
    fields[12 + k] = std::to_string(row.hardCounts[k]);
  }
  return fields;
}

std::string csvLine(std::span<const std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    // Compares addresses, not texts, so that an empty or repeated field still gets its comma.
    if (&field != fields.data()) {
      line += ',';
    }
    line += field;
  }
  return line;
}

std::string csvLine(const StageRow& row) { return csvLine(stageRowFields(row)); }

std::string stageInfoCsv(const std::vector<std::string>& lines, std::string_view lineEnd, std::string_view header) {
  std::string table(header);
  table += lineEnd;
  for (const std::string& line : lines) {
    table += line;
    table += lineEnd;
  }
  return table;
}

}  // namespace stagegen::fixtures
