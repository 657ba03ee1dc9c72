/*
 * Checks that the JSON dump of a record holds enough to build the record's file again, byte for
 * byte. Most tests write a record to bytes, read it back, dump what was read, build the dump and
 * compare the two byte buffers, so a loss in reading, dumping or building shows as a difference.
 * The others compare pieces of a dump with literal text, reverse the order of its keys, or build
 * from a file on disk and check the place that a refusal names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "codepage/code_page_932.hpp"
#include "json_fixtures.hpp"
#include "stagefile/stage_file.hpp"
#include "support/random_stage.hpp"
#include "support/temporary_folder.hpp"
#include "support/world_map_fixtures.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

using fixtures::builtBytes;
using fixtures::dumpOf;
using fixtures::firstDifference;

// Writing a record, dumping what reading gives and building the dump back
// gives the same bytes.
template <class Record>
void expectRoundTrip(const Record& record, const char* what) {
  const ByteBuffer bytes = writeRecordFile(record);
  // The dump is made from the record that was read and not from the one passed in, so it can only
  // show what the reader kept of the bytes.
  const auto read = readRecordFile<Record>(bytes, "test");
  const ByteBuffer rebuilt = builtBytes<Record>(dumpOf(read));
  EXPECT_EQ(firstDifference(rebuilt, bytes), std::nullopt) << what;
}

TEST(JsonRoundTripTest, RandomStagesComeBackByteForByte) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    expectRoundTrip(generator.stage(), "stage");
  }
}

TEST(JsonRoundTripTest, RandomCharactersAndFlowsComeBackByteForByte) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    expectRoundTrip(generator.character(), "character");
    expectRoundTrip(generator.flow(), "flow");
  }
}

// A dump read and printed compactly is the dump without its blanks: the
// reader keeps every key, value and order, the printer writes each string as
// the dump does.
TEST(JsonRoundTripTest, ADumpReadWholeIsItsTextWithoutBlanks) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    const std::string dump = dumpOf(generator.stage(), "stage");
    std::string withoutBlanks;
    bool inString = false;
    bool escaped = false;
    for (const char character : dump) {
      if (inString) {
        // Uses escaped as the previous character left it, so it has to come before the update
        // below. In "a\"b" the backslash sets escaped and the quote after it leaves inString true;
        // in "a\\" the second backslash clears escaped, so the next quote closes the string.
        inString = escaped || character != '"';
        escaped = !escaped && character == '\\';
      } else if (character == ' ' || character == '\n') {
        continue;
      } else {
        inString = character == '"';
      }
      withoutBlanks += character;
    }
    EXPECT_EQ(compactJson(jsonValueOf(dump)), withoutBlanks) << seed;
  }
}

// Every object of a document with its keys in the reverse order.
JsonValue reversedKeys(const JsonValue& value) {
  // Arrays keep the order of their elements, which is data; only the objects inside them are
  // turned round.
  if (value.isArray()) {
    JsonValue array = JsonValue::array();
    for (const JsonValue& element : value.elements()) {
      array.elements().push_back(reversedKeys(element));
    }
    return array;
  }
  if (!value.isObject()) {
    return value;
  }
  JsonValue object = JsonValue::object();
  for (auto member = value.members().rbegin(); member != value.members().rend(); ++member) {
    object.members().push_back(JsonMember{member->key, reversedKeys(member->value)});
  }
  return object;
}

TEST(JsonRoundTripTest, KeysInAnyOrderBuildTheSameFile) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    const Stage stage = generator.stage();
    const ByteBuffer bytes = writeRecordFile(stage);
    const std::string reversed = fixtures::printedJson(reversedKeys(jsonValueOf(dumpOf(stage, "stage"))));
    // A dump starts with "format", so finding it after "palette" proves that the reversal took
    // effect and the next check does not just build the usual order.
    EXPECT_GT(reversed.find("\"format\""), reversed.find("\"palette\"")) << "reversed";
    EXPECT_EQ(firstDifference(builtBytes<Stage>(reversed), bytes), std::nullopt) << seed;
  }
}

// Read from its file, a text larger than the part held at a time comes back
// to keys it passed, across those parts, and names a place by its line far
// into the file.
TEST(JsonRoundTripTest, AFileLargerThanItsReadingWindowBuildsAndIsRefusedAtItsLine) {
  const fixtures::TemporaryFolder folder;
  Flow flow;
  // This many commands take the printed text past 4 MiB, as asserted below. The last one gets a
  // text, so the far end of the list has content of its own to compare.
  flow.commands.assign(60000, Command(19));
  flow.commands.back().payload()->setText("end");
  const ByteBuffer bytes = writeRecordFile(flow);
  // As dump prints it, ending in "}\n".
  const std::string reversed = fixtures::printedJson(reversedKeys(jsonValueOf(dumpOf(flow))));
  ASSERT_GT(reversed.size(), std::size_t{4} << 20);
  folder.write("a.json", fixtures::bytesOf(reversed));
  // Opens the path anew on each call, so the second call reads the text rewritten below. format()
  // is asked for first although "format" stands last in the reversed text, which leads the reader
  // to the far end before record() wants the keys ahead of it.
  const auto buildFile = [&] {
    JsonText text = JsonText::ofFile(folder.pathOf("a.json"));
    JsonBuild build(text, "a.json");
    return build.refusingTextFirst([&] {
      build.format();
      return build.record<Flow>().whole();
    });
  };
  EXPECT_EQ(firstDifference(buildFile(), bytes), std::nullopt);

  const std::size_t lines = static_cast<std::size_t>(std::count(reversed.begin(), reversed.end(), '\n'));
  // Replaces the closing "}\n" with ",}". Of the N line ends in the full text N - 1 remain, so the
  // comma is in column 1 of line N and the brace in column 2, the place that the message names.
  folder.write("a.json", fixtures::bytesOf(reversed.substr(0, reversed.size() - 2) + ",}"));
  try {
    buildFile();
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "a.json:" + std::to_string(lines) +
                  ":2: JSON として読めません: 最後の要素の後ろにコンマがあります (JSON では書けません)");
  }
}

TEST(JsonRoundTripTest, WorldMapsAndStageEventsComeBackByteForByte) {
  expectRoundTrip(fixtures::markedTemplateWorldMap(), "world map");
  expectRoundTrip(fixtures::markedStageEventTemplate(), "stage event");
  WorldMap empty;
  expectRoundTrip(empty, "empty world map");
}

// The forms a reader keeps that a plain text or array could not show.
TEST(JsonRoundTripTest, KeepsEveryCountAndEveryByteOfTexts) {
  Stage stage;
  // A count of -5 without text: the dump shows the count alone, since an empty string could not
  // carry the number.
  stage.stageText = {-5, ""};
  stage.table[0].text = {1, ""};
  // The length is passed because the text holds zero bytes, at which a string made from the bare
  // literal would end.
  stage.table[1].text = {4, std::string("ab\0\0", 4)};
  stage.table[2].text = {2, "\x80\xa0"};  // bytes without characters
  stage.palette.items.count = -3;
  stage.numberedPieces.count = -1;
  Item item;
  item.effects.count = 2;
  item.effects.elements = {ItemEffect(2), ItemEffect(3)};
  item.effects.elements[1].commandPayload()->mutableImage()[0] = 0xFE;
  stage.palette.items = {1, {item}};
  Character character;
  character.name = "\xed\x40";  // a code whose character has another code
  Flow flow;
  flow.commands = {Command(19), Command(17), Command(3), Command(-1)};
  flow.commands[0].payload()->setText(*encodeCodePage932("メッセージ\r\n"));
  flow.commands[1].payload()->setLayout17Text({-2, ""});
  character.flows = {flow};
  stage.palette.characters = {1, {character}};
  expectRoundTrip(stage, "stage");

  const std::string dump = dumpOf(stage, "stage");
  EXPECT_NE(dump.find("\"stageText\": {\n    \"count\": -5\n  }"), std::string::npos);
  EXPECT_NE(dump.find("\"text\": \"ab\\u0000\\u0000\""), std::string::npos);
  EXPECT_NE(dump.find("\"text\": {\"sjis\": \"80A0\"}"), std::string::npos);
  // Shown as a character, this name would be built into the character's other code and the bytes
  // would change, so the dump gives them in hex.
  EXPECT_NE(dump.find("\"name\": {\"sjis\": \"ED40\"}"), std::string::npos);
  EXPECT_NE(dump.find("\"text\": \"メッセージ\\r\\n\""), std::string::npos);
  EXPECT_NE(dump.find("\"count\": -1,\n    \"elements\": []"), std::string::npos);
  // The table's rows, each on lines of its own.
  EXPECT_NE(dump.find("\"table\": [\n    {\n      \""), std::string::npos);
}

// Blocks of every size around a line of hex digits.
struct Blocks {
  std::array<Byte, 16> sixteen{};
  std::array<Byte, 17> seventeen{};
  std::array<Byte, 32> thirtyTwo{};
};

template <class Io, RecordOf<Blocks> R>
void describe(Io& io, R& blocks) {
  io.field("sixteen", blocks.sixteen);
  io.field("seventeen", blocks.seventeen);
  io.field("thirtyTwo", blocks.thirtyTwo);
}

TEST(JsonRoundTripTest, ShowsABlockOfUpToSixteenBytesAsOneStringAndALongerOneInLinesOfSixteen) {
  Blocks blocks;
  // Byte 16 is alone on the second line of its block, which therefore reads "AB". Byte 31 ends the
  // second of two full lines, so that line is 30 zero digits followed by "CD".
  blocks.seventeen[16] = 0xAB;
  blocks.thirtyTwo[31] = 0xCD;
  const std::string line(32, '0');
  EXPECT_EQ(dumpOf(blocks, "blocks"), "{\n  \"format\": \"blocks\",\n  \"sixteen\": \"" + line +
                                          "\",\n  \"seventeen\": [\n    \"" + line +
                                          "\",\n    \"AB\"\n  ],\n  \"thirtyTwo\": [\n    \"" + line + "\",\n    \"" +
                                          line.substr(2) + "CD\"\n  ]\n}\n");
}

TEST(JsonRoundTripTest, ShowsACommandWithItsNumberLayoutImageAndText) {
  Flow flow;
  flow.commands = {Command(6)};
  flow.commands[0].headValue = 7;
  // Stored low byte first, so 0x1234 opens the image line as "3412", with fourteen zero bytes
  // after it.
  flow.commands[0].payload()->setInt16At(0, 0x1234);
  const std::string dump = dumpOf(flow);
  const std::string expected =
      "  \"commands\": [\n"
      "    {\n"
      "      \"headValue\": 7,\n"
      "      \"headByte\": 0,\n"
      "      \"commandNumber\": 6,\n"
      "      \"payload\": {\n"
      "        \"layout\": 5,\n"
      "        \"image\": [\n"
      "          \"34120000000000000000000000000000\",\n";
  EXPECT_NE(dump.find(expected), std::string::npos) << dump;
}

}  // namespace
}  // namespace stagegen
