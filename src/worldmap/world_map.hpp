#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"

namespace stagegen {

// The world map file and the stage event file. Every text is a counted text
// (Shift_JIS, unconverted) and every list a resized list; every field passes
// through unchanged, so each writer is the exact mirror of its reader.

// One entry of a stage event's record list.
struct StageEventRecord {
  std::array<std::int32_t, 16> values{};
  std::string text1;
  std::string text2;

  friend bool operator==(const StageEventRecord&, const StageEventRecord&) = default;
};

// One event of the world map; also the whole of a stage event file.
struct StageEvent {
  std::array<std::int32_t, 4> values{};
  std::string text;
  std::vector<StageEventRecord> records;

  friend bool operator==(const StageEvent&, const StageEvent&) = default;
};

struct WorldMapRecord {
  std::array<std::int32_t, 5> values{};
  std::string text;
  std::int32_t lastValue = 0;

  friend bool operator==(const WorldMapRecord&, const WorldMapRecord&) = default;
};

// The whole of a world map file.
struct WorldMap {
  std::array<std::int32_t, 11> header{};
  std::string headerText;
  std::int32_t headerValue = 0;
  std::vector<WorldMapRecord> records;
  std::vector<std::int32_t> numbers;
  std::vector<StageEvent> events;
  std::vector<StageEvent> events2;

  friend bool operator==(const WorldMap&, const WorldMap&) = default;
};

// Readers throw InputError when the data ends before a field; bytes after the
// record are left to the caller.
StageEventRecord readStageEventRecord(ByteReader& reader);
void writeStageEventRecord(ByteWriter& writer, const StageEventRecord& record);

StageEvent readStageEvent(ByteReader& reader);
void writeStageEvent(ByteWriter& writer, const StageEvent& event);

WorldMapRecord readWorldMapRecord(ByteReader& reader);
void writeWorldMapRecord(ByteWriter& writer, const WorldMapRecord& record);

WorldMap readWorldMap(ByteReader& reader);
void writeWorldMap(ByteWriter& writer, const WorldMap& worldMap);

// Whole files: the one record the file holds from its first byte. Bytes after
// the record are not read, as in the editor's other record files.
WorldMap readWorldMapFile(ByteSpan contents, const std::string& fileName);
StageEvent readStageEventFile(ByteSpan contents, const std::string& fileName);
ByteBuffer worldMapFileBytes(const WorldMap& worldMap);

}  // namespace stagegen
