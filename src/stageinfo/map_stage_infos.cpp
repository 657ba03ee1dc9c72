/*
 * Collects the named stages of the table through forEachCsvRow, whose callback turns one row at a
 * time into a MapStageInfo.
 */
#include "stageinfo/map_stage_infos.hpp"

#include <utility>

#include "stageinfo/csv_rows.hpp"

namespace stagegen {

std::vector<MapStageInfo> readMapStageInfos(ByteSpan contents, const std::string& fileName, const NoticeSink& notices) {
  std::vector<MapStageInfo> stages;
  forEachCsvRow(contents, fileName, notices, [&stages](const CsvRow& row, CsvProblems& problems) {
    MapStageInfo stage;
    stage.stageNumber = csvNumber(row, stageInfoColumn::stageNumber, problems).value_or(0);
    stage.normalName = csvText(row, stageInfoColumn::normalName, longestMapText, problems);
    stage.normalNote = csvText(row, stageInfoColumn::normalNote, longestMapText, problems);
    stage.hardName = csvText(row, stageInfoColumn::hardName, longestMapText, problems);
    stage.hardNote = csvText(row, stageInfoColumn::hardNote, longestMapText, problems);
    // Tested last, so a row with only notes is checked too before it is dropped.
    if (!stage.normalName.empty() || !stage.hardName.empty()) {
      stages.push_back(std::move(stage));
    }
  });
  return stages;
}

}  // namespace stagegen
