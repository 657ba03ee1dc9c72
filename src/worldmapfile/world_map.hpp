#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/described.hpp"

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

template <class Io, RecordOf<StageEventRecord> R>
void describe(Io& io, R& record) {
  io.field("values", record.values);
  io.text("text1", record.text1);
  io.text("text2", record.text2);
}

template <class Io, RecordOf<StageEvent> E>
void describe(Io& io, E& event) {
  io.field("values", event.values);
  io.text("text", event.text);
  io.list("records", "イベントレコード", event.records);
}

template <class Io, RecordOf<WorldMapRecord> R>
void describe(Io& io, R& record) {
  io.field("values", record.values);
  io.text("text", record.text);
  io.field("lastValue", record.lastValue);
}

template <class Io, RecordOf<WorldMap> M>
void describe(Io& io, M& worldMap) {
  io.field("header", worldMap.header);
  io.text("headerText", worldMap.headerText);
  io.field("headerValue", worldMap.headerValue);
  io.list("records", "レコード", worldMap.records);
  io.list("numbers", "番号", worldMap.numbers);
  io.list("events", "イベント", worldMap.events);
  io.list("events2", "第 2 イベント", worldMap.events2);
}

}  // namespace stagegen
