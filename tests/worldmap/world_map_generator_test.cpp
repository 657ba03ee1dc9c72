/*
 * Checks how stages become events of a world map, first on records in memory, then on whole files
 * in a temporary folder. The tests start from the marked templates, add events from
 * expectedEvent() and compare the outcome with what appendStageEvents() or runWorldMapGenerator()
 * made. Expected events are put together here, not by appendStageEvents(), so a mistake in it
 * cannot sit on both sides. In the file tests the inputs must be in the folder before the
 * generator runs, as it reads them and writes its result there.
 */
#include "worldmap/world_map_generator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/byte_builder.hpp"
#include "support/recorded_notices.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"
#include "support/temporary_folder.hpp"
#include "support/world_map_fixtures.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::csvLine;
using fixtures::markedStageEventTemplate;
using fixtures::markedTemplateWorldMap;
using fixtures::RecordedNotices;
using fixtures::stageEventFixtureBytes;
using fixtures::stageInfoCsv;
using fixtures::StageRow;
using fixtures::TemporaryFolder;
using fixtures::worldMapFixtureBytes;
namespace sjis = fixtures::sjis;

// The mode is the third of an event's header numbers; a stage named in both modes gives two events
// that share a position and differ here.
constexpr std::int32_t normal = 1;
constexpr std::int32_t hard = 3;

// The event that markedStageEventTemplate() becomes for one stage and mode:
// the template's values with the position and mode, and its first record with
// the stage number in values 3 and 14, the mode's texts and, in the hard mode,
// 1 in value 9 (where the template holds 7).
StageEvent expectedEvent(std::int32_t position, std::int32_t mode, std::int32_t stageNumber, const std::string& name,
                         const std::string& note) {
  const StageEvent eventTemplate = markedStageEventTemplate();
  // The numbers count up from 2100, so each tells its index: stageNumber stands where 2103 and
  // 2114 would, the mode's value where 2109 would.
  const StageEventRecord first{{2100, 2101, 2102, stageNumber, 2104, 2105, 2106, 2107, 2108, mode == hard ? 1 : 7, 2110,
                                2111, 2112, 2113, stageNumber, 2115},
                               name,
                               note};
  return StageEvent{
      {2000, position, mode, 2003}, eventTemplate.text, {first, eventTemplate.records[1], eventTemplate.records[2]}};
}

// Stages in both modes, in the hard mode only and in the normal mode only.
const std::vector<MapStageInfo> threeStages = {
    {10, sjis::forest, "note", sjis::cave, sjis::backslashKanji},
    {20, "", "unused", sjis::cave, ""},
    {30, sjis::backslashKanji, "", "", "unused"},
};

TEST(AppendStageEvents, MarksEachStageAndModeInListOrderAfterTheEventsThatAreThere) {
  WorldMap worldMap = markedTemplateWorldMap();
  appendStageEvents(worldMap, markedStageEventTemplate(), threeStages);

  WorldMap expected = markedTemplateWorldMap();
  // Positions go up by stage, not by event: stage 10 gives two events at 4, stage 20 one at 5,
  // stage 30 one at 6. The notes "unused" appear nowhere, because an empty name means no event in
  // that mode, whatever its note.
  expected.events.push_back(expectedEvent(4, normal, 10, sjis::forest, "note"));
  expected.events.push_back(expectedEvent(4, hard, 10, sjis::cave, sjis::backslashKanji));
  expected.events.push_back(expectedEvent(5, hard, 20, sjis::cave, ""));
  expected.events.push_back(expectedEvent(6, normal, 30, sjis::backslashKanji, ""));
  EXPECT_EQ(worldMap, expected);
  EXPECT_EQ(countStageEvents(threeStages), 4U);
}

TEST(AppendStageEvents, ATemplateWithoutRecordsServesOnlyWhenNoEventIsMade) {
  WorldMap worldMap = markedTemplateWorldMap();
  appendStageEvents(worldMap, StageEvent{}, {});
  EXPECT_EQ(worldMap, markedTemplateWorldMap());
  // The throw must come before the map is changed; the comparison after it would show an event
  // added first.
  EXPECT_THROW(appendStageEvents(worldMap, StageEvent{}, threeStages), std::logic_error);
  EXPECT_EQ(worldMap, markedTemplateWorldMap());
}

// A table with stages in both modes, in one mode, in none, in the other
// mode, and the world map it gives.
struct GeneratorFixture {
  // The quotes in the first note belong to its text, as the field does not begin with one. The six
  // numbers after each note reach no event.
  std::vector<std::string> lines = {
      csvLine(StageRow{101,
                       1,
                       sjis::forest,
                       "a \"note\"",
                       {1, 2, 3, 4, 5, 6},
                       sjis::cave,
                       sjis::backslashKanji,
                       {6, 5, 4, 3, 2, 1}}),
      csvLine(StageRow{102, 1, "", "", {}, sjis::cave, "", {}}),
      csvLine(StageRow{103, 2, "", "dropped", {}, "", "dropped", {}}),
      csvLine(StageRow{-104, 10, sjis::backslashKanji, "", {}, "", "", {}}),
  };
  WorldMap expected() const {
    WorldMap worldMap = markedTemplateWorldMap();
    worldMap.events.push_back(expectedEvent(4, normal, 101, sjis::forest, "a \"note\""));
    worldMap.events.push_back(expectedEvent(4, hard, 101, sjis::cave, sjis::backslashKanji));
    worldMap.events.push_back(expectedEvent(5, hard, 102, sjis::cave, ""));
    // Stage 103 has notes but no names, so it gives no event and takes no position: -104 follows
    // 102 at 6, not 7.
    worldMap.events.push_back(expectedEvent(6, normal, -104, sjis::backslashKanji, ""));
    return worldMap;
  }
};

void writeTemplates(const TemporaryFolder& folder) {
  folder.write("WorldMap(生成用).dat", worldMapFixtureBytes(markedTemplateWorldMap()));
  folder.write("ステージイベント.dat", stageEventFixtureBytes(markedStageEventTemplate()));
}

TEST(RunWorldMapGenerator, WritesTheTemplateWithOneEventPerStageAndModeWhateverTheLineEnds) {
  const GeneratorFixture fixture;
  for (const std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
    const TemporaryFolder folder;
    writeTemplates(folder);
    folder.write("ステージ情報.csv", bytesOf(stageInfoCsv(fixture.lines, lineEnd)));
    folder.write("WorldMap(生成結果).dat", bytesOf("an earlier result, longer than nothing"));
    runWorldMapGenerator(folder.path(), {}, {});
    EXPECT_EQ(folder.read("WorldMap(生成結果).dat"), worldMapFixtureBytes(fixture.expected()));
    // The exact list also shows that the run leaves no other file behind. It is in the order of
    // the UTF-8 bytes: 用 (E7 94 A8) comes before 結 (E7 B5 90).
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"WorldMap(生成用).dat", "WorldMap(生成結果).dat",
                                                          "ステージイベント.dat", "ステージ情報.csv"}));
  }
}

TEST(RunWorldMapGenerator, WithoutStagesTheResultIsTheTemplateAndNoStageEventIsNeeded) {
  const std::pair<const char*, std::optional<std::string>> tables[] = {
      {"no table", std::nullopt},
      {"empty table", ""},
      {"header only", "header\r\n"},
      {"stages without names", stageInfoCsv({csvLine(StageRow{1, 1, "", "note", {}, "", "", {}})})},
  };
  for (const auto& [what, table] : tables) {
    for (const bool withStageEvent : {true, false}) {
      const TemporaryFolder folder;
      folder.write("WorldMap(生成用).dat", worldMapFixtureBytes(markedTemplateWorldMap()));
      if (withStageEvent) {
        // An event without records cannot serve as a template, so this file may be there only
        // because no stage here makes an event.
        folder.write("ステージイベント.dat", stageEventFixtureBytes(StageEvent{}));
      }
      // Asks whether there is a table, not whether it has text: the empty one is written too, and
      // must give no notice below.
      if (table) {
        folder.write("ステージ情報.csv", bytesOf(*table));
      }
      RecordedNotices notices;
      runWorldMapGenerator(folder.path(), {}, notices.sink());
      EXPECT_EQ(folder.read("WorldMap(生成結果).dat"), worldMapFixtureBytes(markedTemplateWorldMap()))
          << what << (withStageEvent ? "" : ", no stage event file");
      // Only a missing table is said: it may be there under another name.
      EXPECT_EQ(notices.text, table ? ""
                                    : "ステージ情報.csv: 見つからないため、WorldMap(生成用).dat をイベントを追加せずに"
                                      "そのまま WorldMap(生成結果).dat に書き込みました。\n")
          << what;
    }
  }
}

}  // namespace
}  // namespace stagegen
