#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stage_info_csv.hpp"

namespace stagegen::fixtures {

// The tests' stage information tables, written as the example's is.
using example::csvLine;
using example::StageRow;
using example::stageRowFields;

// A whole table: the header line, then every line, each followed by lineEnd.
inline std::string stageInfoCsv(
    const std::vector<std::string>& lines, std::string_view lineEnd = "\n",
    std::string_view header = "No,World,Name,Note,Counts...,Hard name,Hard note,Hard counts...") {
  return example::csvTable(header, lines, lineEnd);
}

}  // namespace stagegen::fixtures
