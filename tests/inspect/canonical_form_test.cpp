/*
 * Checks that the JSON dump of a record file loses nothing, even where the file stores a value in
 * a form that writing the record would not give. The tests take the bytes of writeRecordFile,
 * alter counts or add bytes at offsets found by searching, and stream a dump of the result. The
 * dump must show the odd form beside its value, and builtFileOf must turn it back into the same
 * bytes. For a file in canonical form the streamed dump has to equal the one made from the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chara/character.hpp"
#include "codec/input_error.hpp"
#include "codec/little_endian.hpp"
#include "codec/record_file.hpp"
#include "inspect/document_format.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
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
  // The text goes to the second command, the one numbered 19. It gives the tests a stored text
  // deep inside the record besides the name at its top.
  flow.commands[1].payload()->setText("hi");
  character.flows = {flow};
  return character;
}

// The streamed dump of `bytes`.
template <class Record>
std::string dumpOf(const ByteBuffer& bytes) {
  std::string json;
  JsonPrinter printer([&](std::string_view chunk) { json += chunk; });
  // The format name is that of a character whatever Record is. recordDumpOf passes the same one,
  // so the two dumps can be compared for other records too.
  streamDocument<Record>(bytes, "test", formatName(DocumentFormat::character), printer);
  return json;
}

// The text without its line ends and indents, to look for values in.
std::string compact(std::string_view text) {
  // Only a line end and the spaces after it go; spaces inside a line stay. Two members on lines of
  // their own become "a": 1,"b": 2, so the patterns below have a space after a colon and none
  // after a comma.
  std::string out;
  bool lineStart = false;
  for (const char c : text) {
    if (c == '\n') {
      lineStart = true;
    } else if (!(lineStart && c == ' ')) {
      lineStart = false;
      out += c;
    }
  }
  return out;
}

// The document as the record read from `bytes` shows it.
template <class Record>
std::string recordDumpOf(const ByteBuffer& bytes) {
  // This way leads through the record, which drops what it has no field for. It can match the
  // streamed dump only where the file holds no odd form.
  return jsonTextOf(formatName(DocumentFormat::character), readRecordFile<Record>(bytes, "test"));
}

// The offset of `pattern` in `bytes`.
std::size_t offsetOf(const ByteBuffer& bytes, std::string_view pattern) {
  // Gives the first match, or the size of the buffer when there is none, so the pattern has to
  // occur in the bytes.
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) -
                                  bytes.begin());
}

// Stores the text at `offset` (its count) with one more zero byte.
void addZeroToText(ByteBuffer& bytes, std::size_t offset) {
  // The count includes the ending zero. For "Player" it goes from 7 to 8, and the new byte lands
  // at offset + 4 + 8 - 1, right behind the seven stored ones. The count must be raised first,
  // since the position is worked out from the new value.
  storeInt32(bytes.data() + offset, loadInt32(bytes.data() + offset) + 1);
  const std::size_t end = offset + 4 + static_cast<std::size_t>(loadInt32(bytes.data() + offset)) - 1;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), Byte{0});
}

// A file's stored forms that its record would not write back, each in the
// dump beside its value, as `shown`; the dump builds back into the file.
struct StoredFormCase {
  const char* name;
  std::function<void(ByteBuffer&)> change;  // of the character's canonical bytes
  std::string shown;                        // empty for a file in canonical form
};

TEST(CanonicalFormTest, EveryStoredFormThatWritingDoesNotKeepIsInTheDumpAndBuildsBack) {
  const ByteBuffer canonical = writeRecordFile(sampleCharacter());
  // The four bytes in front of a text are its count, hence the step back.
  const std::size_t nameCount = offsetOf(canonical, "Player") - 4;
  // The explicit length keeps the zero in the pattern; a plain literal would end before it.
  const std::size_t messageCount = offsetOf(canonical, std::string_view("hi\0", 3)) - 4;
  // The flow written by itself serves as the pattern that finds it inside the character.
  const ByteBuffer flow = writeRecordFile(sampleCharacter().flows[0]);
  const std::size_t flowStart = static_cast<std::size_t>(
      std::search(canonical.begin(), canonical.end(), flow.begin(), flow.end()) - canonical.begin());
  // The count lies 22 bytes into the flow. The sum holds only while what is stored in front of the
  // conditions keeps its size.
  const std::size_t conditionCount = flowStart + 4 + 10 + 4 + 4;
  const std::vector<StoredFormCase> cases = {
      {"canonical", [](ByteBuffer&) {}, ""},
      {"a name with two zero bytes", [&](ByteBuffer& b) { addZeroToText(b, nameCount); },
       "\"name\": \"Player\",\"name.stored\": {\"bytesBehind\": \"0000\"},"},
      {"a name without its zero",
       [&](ByteBuffer& b) {
         // A count of 6 covers just the letters, and the zero behind them is cut out. The dump
         // then shows empty bytesBehind, which differs from having no ".stored" key at all.
         storeInt32(b.data() + nameCount, 6);
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(nameCount + 4 + 6));
       },
       "\"name.stored\": {\"bytesBehind\": \"\"}"},
      {"a text with bytes behind its zero",
       [&](ByteBuffer& b) {
         addZeroToText(b, messageCount);
         // The text is now h, i, zero and the added byte, so index 3 is the added one. The dump's
         // "0078" is the ending zero followed by the x.
         b[messageCount + 4 + 3] = 'x';
       },
       "\"text.stored\": {\"bytesBehind\": \"0078\"}"},
      {"an empty name stored by the count 0",
       [&](ByteBuffer& b) {
         // Takes out the seven bytes of "Player" and its zero, so that the count of 0 set next has
         // nothing behind it.
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(nameCount + 4),
                 b.begin() + static_cast<std::ptrdiff_t>(nameCount + 4 + 7));
         storeInt32(b.data() + nameCount, 0);
       },
       "\"name\": \"\",\"name.stored\": {\"count\": 0},"},
      {"an empty name stored by a negative count",
       [&](ByteBuffer& b) {
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(nameCount + 4),
                 b.begin() + static_cast<std::ptrdiff_t>(nameCount + 4 + 7));
         // No bytes follow a negative count either, but its value has to survive the dump and the
         // build.
         storeInt32(b.data() + nameCount, -3);
       },
       "\"name.stored\": {\"count\": -3}"},
      {"a negative count of a flow's conditions", [&](ByteBuffer& b) { storeInt32(b.data() + conditionCount, -2); },
       "\"conditions\": {\"count\": -2,\"elements\": []}"},
      {"bytes behind the record", [](ByteBuffer& b) { b.push_back(7); }, "\"bytesBehind\": \"07\"}"},
  };
  for (const StoredFormCase& testCase : cases) {
    // Each case changes a fresh copy, because the offsets were measured in the canonical bytes and
    // an insertion or removal shifts what follows.
    ByteBuffer bytes = canonical;
    testCase.change(bytes);
    const std::string dump = dumpOf<Character>(bytes);
    // A canonical file must give the record's dump and nothing more; the other cases look for
    // their stored form.
    if (testCase.shown.empty()) {
      EXPECT_EQ(dump, recordDumpOf<Character>(bytes)) << testCase.name;
    } else {
      EXPECT_NE(compact(dump).find(testCase.shown), std::string::npos) << testCase.name << "\n" << dump;
    }
    EXPECT_EQ(builtFileOf<Character>(dump, "test.json"), bytes) << testCase.name;
  }
}

TEST(CanonicalFormTest, AStoredFormInAnElementIsBesideItsValue) {
  Stage stage;
  stage.palette.characters = {1, {sampleCharacter()}};
  ByteBuffer bytes = writeRecordFile(stage);
  const std::size_t nameCount = offsetOf(bytes, "Player") - 4;
  addZeroToText(bytes, nameCount);
  // Forty bytes are more than the dump puts on one line, so they appear as an array of strings
  // instead of a single one.
  bytes.insert(bytes.end(), 40, Byte{0xAB});
  std::string dump;
  JsonPrinter printer([&](std::string_view chunk) { dump += chunk; });
  streamDocument<Stage>(bytes, "test", formatName(DocumentFormat::stage), printer);
  EXPECT_NE(compact(dump).find("\"name.stored\": {\"bytesBehind\": \"0000\"}"), std::string::npos);
  EXPECT_NE(compact(dump).find("\"bytesBehind\": [\""), std::string::npos) << "more bytes than a line are lines";
  EXPECT_EQ(builtFileOf<Stage>(dump, "test.json"), bytes);
}

// An edit of a text keeps the bytes behind it; without its ".stored" key the
// text is written in canonical form.
TEST(CanonicalFormTest, AnEditKeepsAStoredFormAndItsRemovalGivesTheCanonicalForm) {
  ByteBuffer bytes = writeRecordFile(sampleCharacter());
  const std::size_t nameCount = offsetOf(bytes, "Player") - 4;
  addZeroToText(bytes, nameCount);
  const std::string dump = dumpOf<Character>(bytes);
  // Searched for in the dump as printed, so the indents and line ends belong to the pattern.
  const std::string stored = "\"name.stored\": {\n    \"bytesBehind\": \"0000\"\n  },\n";
  ASSERT_NE(dump.find(stored), std::string::npos);
  std::string renamed = dump;
  renamed.replace(renamed.find("\"Player\""), 8, "\"Other\"");
  ByteBuffer expected = bytes;
  expected[nameCount] = 7;  // "Other", its zero and the zero behind it
  // Cuts the six letters and leaves both zeros. With the five letters of "Other" put in their
  // place the text has the 7 bytes of its new count.
  expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(nameCount + 4),
                 expected.begin() + static_cast<std::ptrdiff_t>(nameCount + 4 + 6));
  const std::string other = "Other";
  expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(nameCount + 4), other.begin(), other.end());
  EXPECT_EQ(builtFileOf<Character>(renamed, "test.json"), expected);
  std::string removed = dump;
  removed.erase(removed.find(stored), stored.size());
  EXPECT_EQ(builtFileOf<Character>(removed, "test.json"), writeRecordFile(sampleCharacter()));
  // The key is looked for beside its text, in front of it or behind it.
  std::string inFront = removed;
  inFront.insert(inFront.find("  \"name\""), stored);
  EXPECT_EQ(builtFileOf<Character>(inFront, "test.json"), bytes);
  std::string atTheEnd = removed;
  // Other members now stand between the name and its stored form, so the key belongs to no text
  // and is refused as unknown.
  atTheEnd.insert(atTheEnd.rfind('}'), ",\n  \"name.stored\": {\"bytesBehind\": \"0000\"}\n");
  try {
    builtFileOf<Character>(atTheEnd, "test.json");
    ADD_FAILURE() << "a stored form away from its text is taken";
  } catch (const InputError& error) {
    // The position counts lines of the printed dump, so a change to the sample character or to the
    // layout of the dump moves it.
    EXPECT_EQ(std::string(error.what()), "test.json:106:3: /name.stored: 不明なキーです");
  }
}

TEST(CanonicalFormTest, HeldCountsAndVerbatimBlocksAreKept) {
  WorldMap worldMap;
  worldMap.headerText = "map";
  worldMap.numbers = {1, 2, 3};
  // These bytes come straight from writing the record, so the streamed dump may add nothing to
  // what the record shows.
  const ByteBuffer bytes = writeRecordFile(worldMap);
  EXPECT_EQ(dumpOf<WorldMap>(bytes), recordDumpOf<WorldMap>(bytes));
}

}  // namespace
}  // namespace stagegen
