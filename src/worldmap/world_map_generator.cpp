/*
 * Makes the result world map by appending one event per named stage mode to the template world
 * map. A run reads and checks its inputs, counts the events to make, appends them to the map in
 * memory and replaces the result file last. The count decides whether a stage event template is
 * needed at all, so counting and appending must test the stage names in the same way.
 */
#include "worldmap/world_map_generator.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "files/host_file.hpp"
#include "files/stale_temporaries.hpp"
#include "stageinfo/map_stage_infos.hpp"

namespace stagegen {
namespace {

// How a new event marks its stage and mode.
constexpr std::int32_t firstStagePosition = 4;
constexpr std::int32_t normalModeMark = 1;
constexpr std::int32_t hardModeMark = 3;
// Goes into the event's first record, not the event itself; a normal event keeps whatever the
// template holds in that field.
constexpr std::int32_t hardModeRecordMark = 1;

// The fields of an event and of its first record that a new event sets.
constexpr std::size_t eventPositionValue = 1;
constexpr std::size_t eventModeValue = 2;
// These three index a record's 16 values, the two above an event's 4, so they must not be mixed
// up: 14 is out of range for an event.
constexpr std::size_t recordStageNumberValue = 3;
constexpr std::size_t recordHardModeValue = 9;
constexpr std::size_t recordSecondStageNumberValue = 14;

// The template must have at least one record, because front() on an empty list is undefined;
// appendStageEvents checks this before its first call.
StageEvent makeStageEvent(const StageEvent& eventTemplate, std::int32_t position, PlayMode mode,
                          const MapStageInfo& stage) {
  StageEvent event = eventTemplate;
  event.values[eventPositionValue] = position;
  event.values[eventModeValue] = mode == PlayMode::Hard ? hardModeMark : normalModeMark;
  // Refers into the copy, so the template stays as it was for the next event. Later records of the
  // copy keep the template's values.
  StageEventRecord& record = event.records.front();
  record.values[recordStageNumberValue] = stage.stageNumber;
  record.values[recordSecondStageNumberValue] = stage.stageNumber;
  if (mode == PlayMode::Hard) {
    record.text1 = stage.hardName;
    record.text2 = stage.hardNote;
    record.values[recordHardModeValue] = hardModeRecordMark;
  } else {
    record.text1 = stage.normalName;
    record.text2 = stage.normalNote;
  }
  return event;
}

}  // namespace

// An empty name means that the mode does not have the stage. Three stages named in both modes, in
// hard mode only and in neither give 2 + 1 + 0 = 3.
std::size_t countStageEvents(const std::vector<MapStageInfo>& stages) {
  std::size_t count = 0;
  for (const MapStageInfo& stage : stages) {
    count += (stage.normalName.empty() ? 0U : 1U) + (stage.hardName.empty() ? 0U : 1U);
  }
  return count;
}

void appendStageEvents(WorldMap& worldMap, const StageEvent& eventTemplate, const std::vector<MapStageInfo>& stages) {
  // Checked before the loop so that the world map is not left with some of its events. A template
  // without records is accepted as long as no event is made from it.
  if (eventTemplate.records.empty() && countStageEvents(stages) != 0) {
    throw std::logic_error("the stage event template has no record to fill in");
  }
  std::int32_t position = firstStagePosition;
  for (const MapStageInfo& stage : stages) {
    if (!stage.normalName.empty()) {
      worldMap.events.push_back(makeStageEvent(eventTemplate, position, PlayMode::Normal, stage));
    }
    if (!stage.hardName.empty()) {
      worldMap.events.push_back(makeStageEvent(eventTemplate, position, PlayMode::Hard, stage));
    }
    // Counts stages, not events: both modes of a stage share a position, and an unnamed stage
    // still uses one up. If the first stage has both modes, the second no name and the third one
    // mode, the events get 4, 4 and 6.
    ++position;
  }
}

void runWorldMapGenerator(const std::filesystem::path& folder, const NoticeSink& notices,
                          const NoticeSink& tableNotices) {
  const std::filesystem::path result = folder / hostPath(resultWorldMapFileName);
  // What killed runs left goes also when this run fails on its inputs.
  removeStaleTemporaries(result);
  const ByteBuffer worldMapBytes = readInputFile(folder / hostPath(templateWorldMapFileName));
  WorldMap worldMap = readRecordFile<WorldMap>(worldMapBytes, std::string(templateWorldMapFileName), notices);

  // The stage event template is needed only when an event is made, but a
  // stage event file that is there must be whole.
  const std::optional<ByteBuffer> eventBytes = readOptionalInputFile(folder / hostPath(stageEventFileName));
  std::optional<StageEvent> eventTemplate;
  if (eventBytes) {
    eventTemplate = readRecordFile<StageEvent>(*eventBytes, std::string(stageEventFileName), notices);
  }

  const std::optional<ByteBuffer> tableBytes = readOptionalInputFile(folder / hostPath(stageInfoFileName));
  // A missing table is passed on as empty contents, so the steps below need no case of their own
  // for it.
  const std::vector<MapStageInfo> stages =
      readMapStageInfos(tableBytes ? ByteSpan(*tableBytes) : ByteSpan(), std::string(stageInfoFileName), tableNotices);

  const std::size_t eventCount = countStageEvents(stages);
  if (eventCount != 0) {
    if (!eventTemplate) {
      throw ToolError(ExitStatus::missingInput,
                      std::string(stageEventFileName) + ": 入力ファイルが見つかりません（" +
                          std::string(stageInfoFileName) + " から " + std::to_string(eventCount) +
                          " 件のイベントを作るのに必要です）。",
                      ErrorKind::missingFile);
    }
    // Caught here so that the user is told which file is at fault; the std::logic_error of
    // appendStageEvents names none.
    if (eventTemplate->records.empty()) {
      throw InputError::inFile(
          std::string(stageEventFileName),
          "イベントレコードが 1 つもありません（作るイベントごとに、1 つ目のレコードへステージの情報を入れます）。");
    }
    appendStageEvents(worldMap, *eventTemplate, stages);
  }

  // The inputs have all been read and checked by now, so a bad one leaves an earlier result in
  // place.
  replaceFileAtomically(result, [&](const ByteSink& write) { streamRecordFile(worldMap, write, notices); });
  if (!tableBytes) {
    // A table saved under another name (Explorer hides ".csv", so that
    // "ステージ情報.csv.csv" looks right) would otherwise go unnoticed.
    report(tableNotices, std::string(stageInfoFileName) + ": 見つからないため、" +
                             std::string(templateWorldMapFileName) + " をイベントを追加せずにそのまま " +
                             std::string(resultWorldMapFileName) + " に書き込みました。\n");
  }
}

}  // namespace stagegen
