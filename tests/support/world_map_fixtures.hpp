#pragma once

#include "base/bytes.hpp"
#include "support/byte_builder.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen::fixtures {

// The file bytes of the world map records, laid out field by field with a
// ByteBuilder, apart from the code under test. Texts are stored as the tools
// write them (count = length + 1, the bytes, one zero).
void appendStageEventRecord(ByteBuilder& bytes, const StageEventRecord& record);
void appendStageEvent(ByteBuilder& bytes, const StageEvent& event);
void appendWorldMapRecord(ByteBuilder& bytes, const WorldMapRecord& record);
void appendWorldMap(ByteBuilder& bytes, const WorldMap& worldMap);

ByteBuffer stageEventFixtureBytes(const StageEvent& event);
ByteBuffer worldMapFixtureBytes(const WorldMap& worldMap);

// The tests' templates, apart from the example game's: a template world map
// with something in every part (header numbers and text, two records,
// numbers, two events that are already there, with records, and one event in
// the second list), each number marking its place: every number differs from
// the others, so a field written to the wrong place shows.
WorldMap markedTemplateWorldMap();

// A stage event template marked so too, with three records, texts in each,
// and a value of 7 where a hard-mode event's first record gets 1.
StageEvent markedStageEventTemplate();

}  // namespace stagegen::fixtures
