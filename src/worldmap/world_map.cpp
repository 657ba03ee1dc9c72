/*
 * Reads and writes world maps and stage events through one set of visitor templates, so that both
 * directions follow the same field order. A visitor hands each field to the reader or writer it is
 * given, and nested lists call the visitor of their element. The public functions only choose the
 * direction: a reader fills a fresh record, a writer passes a const one. The order of the calls in
 * a visitor is the stored order; swapping two would still round-trip but misread existing files.
 */
#include "worldmap/world_map.hpp"

#include <cstddef>

#include "codec/counted_string.hpp"
#include "codec/lists.hpp"
#include "codec/record_file.hpp"

namespace stagegen {
namespace {

// The fewest bytes each element takes on disk: its numbers and the count of
// each text and list.
constexpr std::size_t storedStageEventRecordSize = 16 * 4 + 4 + 4;
// An event with an empty text and no records: 4 values, the text's count and the list's count, 24
// bytes. These sizes must follow any change to the visitors below.
constexpr std::size_t storedStageEventSize = 4 * 4 + 4 + 4;
// Here the last 4 bytes are lastValue, not a list count: 20 + 4 + 4 = 28.
constexpr std::size_t storedWorldMapRecordSize = 5 * 4 + 4 + 4;
constexpr std::size_t storedNumberSize = 4;

// Each record's layout, once for both directions: Record is T when reading
// and const T when writing.

template <class Io, class Values>
void valuesField(Io& io, Values& values) {
  // No count is stored for these values; the array's size in the record type fixes how many are
  // read or written. With a const record, auto& becomes a reference to const.
  for (auto& value : values) {
    io.field(value);
  }
}

template <class Io, class Record>
void visitStageEventRecord(Io& io, Record& record) {
  valuesField(io, record.values);
  textField(io, record.text1);
  textField(io, record.text2);
}

template <class Io, class Event>
void visitStageEvent(Io& io, Event& event) {
  valuesField(io, event.values);
  textField(io, event.text);
  resizedList(io, event.records, storedStageEventRecordSize, "イベントレコード",
              [](auto& listIo, auto& record, std::size_t) { visitStageEventRecord(listIo, record); });
}

template <class Io, class Record>
void visitWorldMapRecord(Io& io, Record& record) {
  valuesField(io, record.values);
  textField(io, record.text);
  io.field(record.lastValue);
}

template <class Io, class Map>
void visitWorldMap(Io& io, Map& worldMap) {
  // Both event lists store the same element, so they share this visitor and cannot drift apart.
  const auto eventElement = [](auto& listIo, auto& event, std::size_t) { visitStageEvent(listIo, event); };
  valuesField(io, worldMap.header);
  textField(io, worldMap.headerText);
  io.field(worldMap.headerValue);
  resizedList(io, worldMap.records, storedWorldMapRecordSize, "レコード",
              [](auto& listIo, auto& record, std::size_t) { visitWorldMapRecord(listIo, record); });
  resizedList(io, worldMap.numbers, storedNumberSize, "番号",
              [](auto& listIo, auto& number, std::size_t) { listIo.field(number); });
  resizedList(io, worldMap.events, storedStageEventSize, "イベント", eventElement);
  resizedList(io, worldMap.events2, storedStageEventSize, "第 2 イベント", eventElement);
}

}  // namespace

StageEventRecord readStageEventRecord(ByteReader& reader) {
  StageEventRecord record;
  visitStageEventRecord(reader, record);
  return record;
}

void writeStageEventRecord(ByteWriter& writer, const StageEventRecord& record) {
  visitStageEventRecord(writer, record);
}

StageEvent readStageEvent(ByteReader& reader) {
  StageEvent event;
  visitStageEvent(reader, event);
  return event;
}

void writeStageEvent(ByteWriter& writer, const StageEvent& event) { visitStageEvent(writer, event); }

WorldMapRecord readWorldMapRecord(ByteReader& reader) {
  WorldMapRecord record;
  visitWorldMapRecord(reader, record);
  return record;
}

void writeWorldMapRecord(ByteWriter& writer, const WorldMapRecord& record) { visitWorldMapRecord(writer, record); }

WorldMap readWorldMap(ByteReader& reader) {
  WorldMap worldMap;
  visitWorldMap(reader, worldMap);
  return worldMap;
}

void writeWorldMap(ByteWriter& writer, const WorldMap& worldMap) { visitWorldMap(writer, worldMap); }

WorldMap readWorldMapFile(ByteSpan contents, const std::string& fileName) {
  return readRecordFile<WorldMap>(contents, fileName, readWorldMap);
}

StageEvent readStageEventFile(ByteSpan contents, const std::string& fileName) {
  return readRecordFile<StageEvent>(contents, fileName, readStageEvent);
}

ByteBuffer worldMapFileBytes(const WorldMap& worldMap) { return recordFileBytes(worldMap, writeWorldMap); }

}  // namespace stagegen
