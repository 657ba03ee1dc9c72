#include "stageinfo/map_stage_infos.hpp"

#include <utility>

#include "stageinfo/csv_rows.hpp"

namespace stagegen {

std::vector<MapStageInfo> readMapStageInfos(ByteSpan contents, const std::string& fileName) {
  std::vector<MapStageInfo> stages;
  forEachCsvRow(contents, fileName, [&stages, &fileName](const CsvRow& row) {
    MapStageInfo stage;
    stage.stageNumber = csvNumber(row, stageInfoColumn::stageNumber, fileName);
    stage.normalName = csvText(row, stageInfoColumn::normalName, longestMapText, fileName);
    stage.normalNote = csvText(row, stageInfoColumn::normalNote, longestMapText, fileName);
    stage.hardName = csvText(row, stageInfoColumn::hardName, longestMapText, fileName);
    stage.hardNote = csvText(row, stageInfoColumn::hardNote, longestMapText, fileName);
    if (!stage.normalName.empty() || !stage.hardName.empty()) {
      stages.push_back(std::move(stage));
    }
  });
  return stages;
}

}  // namespace stagegen
