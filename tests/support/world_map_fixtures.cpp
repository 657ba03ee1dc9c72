/*
 * Lays out world map values as the bytes of their files and builds the marked templates that tests
 * start from. The append functions write fields in file order and pass nested lists to appendList,
 * down from the map through its events to their records, all into one ByteBuilder. A field added
 * to the format therefore needs its place in the matching append function and a distinct number in
 * the templates.
 */
#include "support/world_map_fixtures.hpp"

#include <cstdint>

#include "support/shift_jis_samples.hpp"

namespace stagegen::fixtures {
namespace {

template <class Values>
void appendValues(ByteBuilder& bytes, const Values& values) {
  for (const std::int32_t value : values) {
    bytes.i32(value);
  }
}

template <class Element, class AppendElement>
void appendList(ByteBuilder& bytes, const std::vector<Element>& list, AppendElement appendElement) {
  // The count goes first as one 32-bit number, so an empty list is four zero bytes and nothing
  // else.
  bytes.i32(static_cast<std::int64_t>(list.size()));
  for (const Element& element : list) {
    appendElement(bytes, element);
  }
}

// Numbers from `first` on, one apart.
template <std::size_t N>
std::array<std::int32_t, N> numbersFrom(std::int32_t first) {
  std::array<std::int32_t, N> values{};
  for (std::size_t k = 0; k < N; ++k) {
    values[k] = first + static_cast<std::int32_t>(k);
  }
  return values;
}

// Values 0 to 15 get one run, so 1410 gives 1410 to 1425; first values must lie at least 16 apart
// for the runs to stay distinct.
StageEventRecord eventRecord(std::int32_t firstValue, std::string text1, std::string text2) {
  return StageEventRecord{numbersFrom<16>(firstValue), std::move(text1), std::move(text2)};
}

}  // namespace

void appendStageEventRecord(ByteBuilder& bytes, const StageEventRecord& record) {
  appendValues(bytes, record.values);
  bytes.text(record.text1).text(record.text2);
}

void appendStageEvent(ByteBuilder& bytes, const StageEvent& event) {
  appendValues(bytes, event.values);
  bytes.text(event.text);
  appendList(bytes, event.records, appendStageEventRecord);
}

void appendWorldMapRecord(ByteBuilder& bytes, const WorldMapRecord& record) {
  appendValues(bytes, record.values);
  bytes.text(record.text).i32(record.lastValue);
}

void appendWorldMap(ByteBuilder& bytes, const WorldMap& worldMap) {
  appendValues(bytes, worldMap.header);
  bytes.text(worldMap.headerText).i32(worldMap.headerValue);
  appendList(bytes, worldMap.records, appendWorldMapRecord);
  appendList(bytes, worldMap.numbers, [](ByteBuilder& listBytes, std::int32_t number) { listBytes.i32(number); });
  // Both event lists have the same layout, so only this order tells them apart in the file.
  appendList(bytes, worldMap.events, appendStageEvent);
  appendList(bytes, worldMap.events2, appendStageEvent);
}

ByteBuffer stageEventFixtureBytes(const StageEvent& event) {
  ByteBuilder bytes;
  appendStageEvent(bytes, event);
  return bytes;
}

ByteBuffer worldMapFixtureBytes(const WorldMap& worldMap) {
  ByteBuilder bytes;
  appendWorldMap(bytes, worldMap);
  return bytes;
}

WorldMap markedTemplateWorldMap() {
  WorldMap worldMap;
  worldMap.header = numbersFrom<11>(1000);
  // Replaces 1000, so that a negative number passes through the header too.
  worldMap.header[0] = -1;
  worldMap.headerText = "\x83\x8F\x81\x5B\x83\x8B\x83\x68";  // ワールド
  worldMap.headerValue = 1100;
  // In the first record lastValue continues the run, 1200 to 1204 and then 1205, though it is
  // stored after the text; the second has the smallest 32-bit number there.
  worldMap.records = {
      WorldMapRecord{numbersFrom<5>(1200), sjis::forest, 1205},
      WorldMapRecord{numbersFrom<5>(1210), "", INT32_MIN},
  };
  worldMap.numbers = {1300, -1301, 1302};
  worldMap.events = {
      StageEvent{numbersFrom<4>(1400), "\x8A\x4A\x8E\x6E", {eventRecord(1410, "a", "b")}},  // 開始
      StageEvent{numbersFrom<4>(1500), "", {eventRecord(1510, "", ""), eventRecord(1530, "c", "")}},
  };
  worldMap.events2 = {StageEvent{numbersFrom<4>(1600), sjis::backslashKanji, {eventRecord(1610, "", "d")}}};
  return worldMap;
}

StageEvent markedStageEventTemplate() {
  StageEvent event;
  event.values = numbersFrom<4>(2000);
  event.text = "\x83\x58\x83\x65\x81\x5B\x83\x57";  // ステージ
  event.records = {
      eventRecord(2100, "\x96\xBC", "\x90\xE0"),  // 名, 説
      eventRecord(2200, "", "second"),
      eventRecord(2300, "third", ""),
  };
  // Takes the place of 2109.
  event.records[0].values[9] = 7;
  return event;
}

}  // namespace stagegen::fixtures
