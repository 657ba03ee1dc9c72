#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chara/character.hpp"
#include "codec/little_endian.hpp"
#include "codec/record_file.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/json_output.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

// A character whose one flow holds a layout 1 and a layout 19 command.
Character sampleCharacter() {
  Character character;
  character.name = "Player";
  Flow flow;
  flow.commands = {Command(1), Command(19)};
  flow.commands[1].payload()->setText("hi");
  character.flows = {flow};
  return character;
}

// The place that the streamed dump of `bytes` finds, the dump dropped.
template <class Record>
std::optional<NonCanonicalPlace> placeOf(const ByteBuffer& bytes) {
  JsonPrinter printer([](std::string_view) {});
  return streamDocument<Record>(bytes, "test", "test", printer);
}

// The offset of `pattern` in `bytes`.
std::size_t offsetOf(const ByteBuffer& bytes, std::string_view pattern) {
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) -
                                  bytes.begin());
}

// Stores the text at `offset` (its count) with one more zero byte.
void addZeroToText(ByteBuffer& bytes, std::size_t offset) {
  storeInt32(bytes.data() + offset, loadInt32(bytes.data() + offset) + 1);
  const std::size_t end = offset + 4 + static_cast<std::size_t>(loadInt32(bytes.data() + offset)) - 1;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), Byte{0});
}

struct PlaceCase {
  const char* name;
  std::function<void(ByteBuffer&)> change;  // of the character's canonical bytes
  std::optional<std::size_t> offset;        // none for a file in canonical form
  std::string path;
};

TEST(CanonicalFormTest, FindsTheFirstPlaceThatWritingDoesNotKeep) {
  const ByteBuffer canonical = writeRecordFile(sampleCharacter());
  const std::size_t nameCount = offsetOf(canonical, "Player") - 4;
  const std::size_t messageCount = offsetOf(canonical, std::string_view("hi\0", 3)) - 4;
  const ByteBuffer flow = writeRecordFile(sampleCharacter().flows[0]);
  const std::size_t flowStart = static_cast<std::size_t>(
      std::search(canonical.begin(), canonical.end(), flow.begin(), flow.end()) - canonical.begin());
  const std::size_t conditionCount = flowStart + 4 + 10 + 4 + 4;
  const std::vector<PlaceCase> cases = {
      {"canonical", [](ByteBuffer&) {}, std::nullopt, ""},
      {"a name with two zero bytes", [&](ByteBuffer& b) { addZeroToText(b, nameCount); }, nameCount, "/name"},
      {"a text with bytes behind its zero",
       [&](ByteBuffer& b) {
         addZeroToText(b, messageCount);
         b[messageCount + 4 + 3] = 'x';
       },
       messageCount, "/flows/0/commands/1/payload/text"},
      {"a negative count of a flow's conditions", [&](ByteBuffer& b) { storeInt32(b.data() + conditionCount, -2); },
       conditionCount, "/flows/0/conditions"},
      {"bytes behind the record", [](ByteBuffer& b) { b.push_back(7); }, canonical.size(), ""},
  };
  for (const PlaceCase& testCase : cases) {
    ByteBuffer bytes = canonical;
    testCase.change(bytes);
    const std::optional<NonCanonicalPlace> place = placeOf<Character>(bytes);
    ASSERT_EQ(place.has_value(), testCase.offset.has_value()) << testCase.name;
    if (place) {
      EXPECT_EQ(place->offset, *testCase.offset) << testCase.name;
      EXPECT_EQ(place->path, testCase.path) << testCase.name;
    }
  }
}

TEST(CanonicalFormTest, APlaceInAnElementIsNamedByItsPathInTheDocument) {
  Stage stage;
  stage.palette.characters = {1, {sampleCharacter()}};
  ByteBuffer bytes = writeRecordFile(stage);
  const std::size_t nameCount = offsetOf(bytes, "Player") - 4;
  addZeroToText(bytes, nameCount);
  const std::optional<NonCanonicalPlace> place = placeOf<Stage>(bytes);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->offset, nameCount);
  EXPECT_EQ(place->path, "/palette/characters/0/name");
}

TEST(CanonicalFormTest, ANegativeCountOfAResizedListIsNotCanonical) {
  Flow flow;
  ByteBuffer bytes = writeRecordFile(flow);
  const std::size_t conditionCount = 4 + 10 + 4 + 4;
  storeInt32(bytes.data() + conditionCount, -2);
  const std::optional<NonCanonicalPlace> place = placeOf<Flow>(bytes);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->offset, conditionCount);
  EXPECT_EQ(place->path, "/conditions");
}

TEST(CanonicalFormTest, HeldCountsAndVerbatimBlocksAreKept) {
  WorldMap worldMap;
  worldMap.headerText = "map";
  worldMap.numbers = {1, 2, 3};
  const ByteBuffer bytes = writeRecordFile(worldMap);
  EXPECT_EQ(placeOf<WorldMap>(bytes), std::nullopt);
}

}  // namespace
}  // namespace stagegen
