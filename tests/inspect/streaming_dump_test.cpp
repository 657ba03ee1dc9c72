/*
 * Checks that dumping a file's bytes as a stream gives the same result as reading the whole record
 * and dumping that. Records are written to bytes, the bytes are taken both ways, and the JSON text
 * and the text list are compared. The whole-record reader is the reference for failures too: for a
 * file cut short, the streamed dump and checkRecordFile have to throw its exact message.
 */
#include "inspect/streaming_dump.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_output.hpp"
#include "json_fixtures.hpp"
#include "stagefile/stage_file.hpp"
#include "support/random_stage.hpp"
#include "support/world_map_fixtures.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

struct Streamed {
  std::string json;
  std::string texts;
};

template <class Record>
Streamed streamed(const ByteBuffer& bytes) {
  Streamed result;
  // Chunks are joined as they come, so the comparison does not depend on where the printer splits
  // its output.
  JsonPrinter printer([&](std::string_view chunk) { result.json += chunk; });
  // "flow" is passed as the format name whatever Record is, here and in textsOf: the tests ask for
  // equal output of both ways, not for the record's own format name.
  streamDocument<Record>(bytes, "test", "flow", printer);
  TextLines lines([&](std::string_view chunk) { result.texts += chunk; });
  // Goes through the same bytes a second time, as each run feeds one sink.
  streamDocument<Record>(bytes, "test", "flow", lines);
  return result;
}

template <class Record>
std::string textsOf(const Record& record) {
  std::string text;
  TextLines lines([&](std::string_view chunk) { text += chunk; });
  JsonWriter<TextLines>(lines).writeDocument("flow", record);
  return text;
}

// The streamed dump and text list of a record's file are those of the record
// read whole.
template <class Record>
void expectStreamedAsRead(const Record& record, const std::string& what) {
  const ByteBuffer bytes = writeRecordFile(record);
  const auto read = readRecordFile<Record>(bytes, "test");
  const Streamed result = streamed<Record>(bytes);
  EXPECT_EQ(result.json, fixtures::dumpOf(read)) << what;
  EXPECT_EQ(result.texts, textsOf(read)) << what;
}

TEST(StreamingDumpTest, RandomStagesStreamAsTheirRecordsDump) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    expectStreamedAsRead(generator.stage(), "stage " + std::to_string(seed));
  }
}

TEST(StreamingDumpTest, TheOtherFormatsStreamAsTheirRecordsDump) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    expectStreamedAsRead(generator.character(), "character " + std::to_string(seed));
    expectStreamedAsRead(generator.flow(), "flow " + std::to_string(seed));
  }
  expectStreamedAsRead(fixtures::markedTemplateWorldMap(), "world map");
  expectStreamedAsRead(fixtures::markedStageEventTemplate(), "stage event");
  expectStreamedAsRead(WorldMap{}, "empty world map");
  // The negative counts stand on lists without elements and on an empty text, so the number itself
  // has to be carried through the stream.
  Stage negativeCounts;
  negativeCounts.palette.characters.count = -3;
  negativeCounts.numberedItems.count = -1;
  negativeCounts.stageText = {-5, ""};
  expectStreamedAsRead(negativeCounts, "held lists with negative counts");
}

// The message of the InputError that `read` throws; empty when none.
std::string failureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const InputError& error) {
    return error.what();
  }
  return "";
}

// A cut file fails in the streamed dump and in the check before it exactly
// as reading the record whole fails: message, offset and record path.
TEST(StreamingDumpTest, ACutFileFailsAsTheReaderFails) {
  fixtures::RandomStageGenerator generator(7);
  const ByteBuffer whole = writeRecordFile(generator.stage());
  // The cuts run from an empty file, through the first few bytes and the middle of the stage, to a
  // file that lacks only its last byte.
  for (const std::size_t kept : {std::size_t{0}, std::size_t{3}, std::size_t{700}, whole.size() / 3, whole.size() / 2,
                                 whole.size() - 5, whole.size() - 1}) {
    const ByteBuffer bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept));
    const std::string expected = failureOf([&] { readRecordFile<Stage>(bytes, "test"); });
    // A cut that the reader accepted would give an empty text, which the comparisons below could
    // match without any failure to compare, so the test stops here.
    ASSERT_FALSE(expected.empty()) << kept;
    EXPECT_EQ(failureOf([&] { streamed<Stage>(bytes); }), expected) << kept;
    EXPECT_EQ(failureOf([&] { checkRecordFile<Stage>(bytes, "test"); }), expected) << kept;
  }
}

}  // namespace
}  // namespace stagegen
