/*
 * Compares pairs of records along two paths and expects the same text from both.
 * linesOfWholeDocuments turns each record into a JSON value and diffs the two values, while
 * linesOfFiles writes each record as a file and diffs the bytes through outlines. The tests build
 * a large record, change a copy and hold the two results against each other. Where the order of
 * lines may differ between the paths, the expected lines are spelled out instead.
 */
#include "diff/outline_diff.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chara/character.hpp"
#include "codec/record_file.hpp"
#include "diff/document_diff.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_document.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

// Each flow has its own wordA and its own text, so no two flows are equal and an alignment can
// match a flow with itself alone. The text spans two lines, so a change in it is told line by
// line.
Character largeCharacter() {
  Character character;
  character.name = "Boss";
  for (int index = 0; index < 150; ++index) {
    Flow& flow = character.flows.emplace_back();
    flow.wordA = index;
    flow.commands = {Command(1), Command(19)};
    flow.commands[1].payload()->setText("line\r\nnext " + std::to_string(index) + "\r\n");
  }
  return character;
}

template <class Record>
std::string linesOfWholeDocuments(const Record& first, const Record& second) {
  std::string lines;
  const bool differ = writeDifferences(jsonValueOf(jsonTextOf("f", first)), jsonValueOf(jsonTextOf("f", second)),
                                       [&](std::string_view line) { lines += line; });
  EXPECT_EQ(differ, !lines.empty());
  return lines;
}

template <class Record>
std::string linesOfFiles(const Record& first, const Record& second, DocumentFormat format) {
  const ByteBuffer firstBytes = writeRecordFile(first);
  const ByteBuffer secondBytes = writeRecordFile(second);
  std::string lines;
  const bool differ =
      writeFileDifferences(firstBytes, "a", secondBytes, "b", format, [&](std::string_view line) { lines += line; });
  EXPECT_EQ(differ, !lines.empty());
  return lines;
}

// Streamed through outlines, a diff of large files says what the diff of
// their whole documents says, line for line.
TEST(OutlineDiff, GivesTheLinesOfTheWholeDocuments) {
  const Character base = largeCharacter();
  // Change 0 leaves the record alone. Erasing flow 50 moves the 99 flows behind it, which must
  // still be matched with themselves. The flow inserted at 70 is a copy of flow 3, so the changed
  // side holds a duplicate. The last change leaves 2 of 150 flows, so the list is long on one side
  // alone.
  const std::vector<std::function<void(Character&)>> changes = {
      [](Character&) {},
      [](Character& c) { c.flows[100].wordA = -5; },
      [](Character& c) { c.flows.erase(c.flows.begin() + 50); },
      [](Character& c) { c.flows.insert(c.flows.begin() + 70, c.flows[3]); },
      [](Character& c) { c.name = "Boss 2"; },
      [](Character& c) { c.flows[120].commands[1].payload()->setText("line\r\nother\r\n"); },
      [](Character& c) {
        // Three depths at once: a value of the character itself, a command gone from flow 10, and
        // a copy of flow 0 added as flow 150.
        c.wordJ = 3;
        c.flows[10].commands.pop_back();
        c.flows.push_back(c.flows[0]);
      },
      [](Character& c) { c.flows.resize(2); },
  };
  for (std::size_t index = 0; index < changes.size(); ++index) {
    Character changed = base;
    changes[index](changed);
    const std::string expected = linesOfWholeDocuments(base, changed);
    EXPECT_EQ(linesOfFiles(base, changed, DocumentFormat::character), expected) << "change " << index;
    // Swapping the sides turns removed elements into inserted ones, so both directions of each
    // change are covered.
    EXPECT_EQ(linesOfFiles(changed, base, DocumentFormat::character), linesOfWholeDocuments(changed, base))
        << "change " << index << " the other way";
    // Without this check, two diffs that both wrote nothing would pass as equal.
    EXPECT_EQ(expected.empty(), index == 0);
  }
}

// Where a large object differs in its own values and in its parts, the
// lines of its own values come first, each part's lines then in its order.
TEST(OutlineDiff, ALargeObjectsOwnValuesComeBeforeItsParts) {
  const Character base = largeCharacter();
  Character changed = base;
  changed.wordJ = 3;
  changed.name = "Boss 2";
  changed.shortsA[0] = 5;
  changed.flows[2].wordA = 7;
  // shortsA is a list and counts as a part, so its line follows name and wordJ here. In the whole
  // document it stands in member order, ahead of name. The two results therefore differ in order
  // and are not compared with each other.
  EXPECT_EQ(linesOfFiles(base, changed, DocumentFormat::character),
            "/name: \"Boss\" → \"Boss 2\"\n/wordJ: 0 → 3\n/shortsA/0: 0 → 5\n/flows/2/wordA: 2 → 7\n");
  EXPECT_EQ(linesOfWholeDocuments(base, changed),
            "/shortsA/0: 0 → 5\n/name: \"Boss\" → \"Boss 2\"\n/wordJ: 0 → 3\n/flows/2/wordA: 2 → 7\n");
}

// A stage's parts of every size: a large character tells its own values
// first, a small one (compared whole) in its order; a list large on one side
// alone is compared whole.
TEST(OutlineDiff, TellsThePartsOfAStageAsTheirSizesHaveThem) {
  Stage stage;
  for (int index = 0; index < 150; ++index) {
    Character character = index < 3 ? largeCharacter() : Character{};
    character.flows.resize(index < 3 ? 150 : 1);
    stage.palette.characters.elements.push_back(character);
    stage.palette.pieces.elements.emplace_back().wordA = index;
  }
  // The counts are fields of their own beside the elements, so they are set by hand to match.
  stage.palette.characters.count = 150;
  stage.palette.pieces.count = 150;
  const auto changed = [&](const std::function<void(Stage&)>& change) {
    Stage copy = stage;
    change(copy);
    return copy;
  };
  const Stage large = changed([](Stage& s) {
    s.palette.characters.elements[2].shortsA[0] = 5;
    s.palette.characters.elements[2].wordJ = 3;
  });
  EXPECT_EQ(linesOfFiles(stage, large, DocumentFormat::stage),
            "/palette/characters/2/wordJ: 0 → 3\n/palette/characters/2/shortsA/0: 0 → 5\n");
  for (const Stage& other : {changed([](Stage& s) {
                               // Character 100 has a single flow, so it is compared whole and
                               // shortsA comes before wordJ, unlike in the large character 2
                               // above.
                               s.palette.characters.elements[100].shortsA[0] = 5;
                               s.palette.characters.elements[100].wordJ = 3;
                             }),
                             changed([](Stage& s) {
                               // 150 pieces against 2: the list is large on one side alone.
                               s.palette.pieces.elements.resize(2);
                               s.palette.pieces.count = 2;
                             })}) {
    const std::string lines = linesOfWholeDocuments(stage, other);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(linesOfFiles(stage, other, DocumentFormat::stage), lines);
    EXPECT_EQ(linesOfFiles(other, stage, DocumentFormat::stage), linesOfWholeDocuments(other, stage));
  }
}

// A list of plain values has no parts to compare apart: however long, it is
// compared whole.
TEST(OutlineDiff, ComparesALongListOfPlainValuesWhole) {
  WorldMap map;
  for (std::int32_t number = 0; number < 600; ++number) {
    map.numbers.push_back(number);
  }
  WorldMap changed = map;
  changed.numbers[300] = -1;
  // The insertion moves the changed number from index 300 to 301, yet its line says /numbers/300:
  // a changed element is named by its index in the first list, an inserted one by its index in the
  // second.
  changed.numbers.insert(changed.numbers.begin() + 10, 7);
  const std::string lines = linesOfWholeDocuments(map, changed);
  EXPECT_EQ(lines, "+ /numbers/10: 7\n/numbers/300: 300 → -1\n");
  EXPECT_EQ(linesOfFiles(map, changed, DocumentFormat::worldMap), lines);
}

// An inserted character must not make every later one look changed. The copy of character 2 goes
// in at index 6, so element 9 of the changed stage is character 8 of the first one, and the
// changed wordB is told under /palette/characters/8.
TEST(OutlineDiff, AlignsTheCharactersOfAStage) {
  Stage stage;
  for (int index = 0; index < 12; ++index) {
    Character character = largeCharacter();
    character.name = "C" + std::to_string(index);
    character.flows.resize(40);
    stage.palette.characters.elements.push_back(character);
  }
  stage.palette.characters.count = 12;
  Stage inserted = stage;
  inserted.palette.characters.elements.insert(inserted.palette.characters.elements.begin() + 6,
                                              stage.palette.characters.elements[2]);
  inserted.palette.characters.count = 13;
  inserted.palette.characters.elements[9].flows[7].wordB = 1;
  const std::string lines = linesOfFiles(stage, inserted, DocumentFormat::stage);
  EXPECT_EQ(lines, linesOfWholeDocuments(stage, inserted));
  // A search back from position 0 can match at the very start alone, so the insertion has to be
  // the first line.
  EXPECT_EQ(lines.rfind("+ /palette/characters/6: {\"wordA\":0,", 0), 0u) << lines;
  EXPECT_NE(lines.find("}\n/palette/characters/8/flows/7/wordB: 0 → 1\n"), std::string::npos) << lines;
}

}  // namespace
}  // namespace stagegen
