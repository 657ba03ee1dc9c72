/*
 * Checks the stored layout of a stage file against bytes assembled by hand, so that a mistake
 * shared by the reader and the writer cannot hide in a round trip. A test fills StageParts,
 * stageBytes turns it into a file, readRecordFile parses that, and the fields are compared before
 * writeRecordFile has to return the same bytes. Counts travel separately from the data they
 * describe, which lets tests store negative or impossible ones. Tests that need long nested lists
 * start from a random stage instead and edit it before writing.
 */
#include "stagefile/stage_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/random_stage.hpp"

namespace stagegen {
namespace {

using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;
using fixtures::firstDifference;
using fixtures::RandomStageGenerator;

const std::string templateName = "Quilldor-1(生成用).stg4_1010";

// The lists of a stage file in stored order.
enum ListIndex : std::size_t {
  // These values index both arrays of StageParts, and stageBytes writes the lists by counting up
  // through them. Their order is therefore the file order, and `listCount` must stay last to
  // remain the number of lists.
  palettePieces,
  paletteCharacters,
  paletteItems,
  numberedPieces,
  numberedCharacters,
  numberedItems,
  extraRecords,
  listCount
};

// A count and its element bytes are set independently and nothing here checks that they agree: a
// test that adds elements must set the matching count itself. Left at its defaults, this describes
// a stage with empty lists.
struct StageParts {
  CountedBlock stageText{0, ""};
  std::array<std::int32_t, listCount> counts{};
  std::array<ByteBuffer, listCount> elements{};
  // Table rows other than the plain ones (row, -row, no text).
  std::vector<std::pair<std::size_t, CountedBlock>> rowTexts;
};

// A stage file with distinct markers in its fixed fields.
ByteBuffer stageBytes(const StageParts& parts) {
  ByteBuilder stage;
  // The part before the stage text takes 24 + 328 + 8 + 72 = 432 bytes. The first block starts
  // with 0xA0 and goes on with 0xA1, so a reader that is off by one byte finds the wrong marker at
  // index 0.
  stage.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).u8(0xA0).fill(327, 0xA1).i32(352).i32(-356).fill(72, 0xB1);
  stage.block(parts.stageText.count, parts.stageText.bytes).u8(0xC0).fill(223, 0xC1);
  for (std::size_t list = 0; list < listCount; ++list) {
    stage.i32(parts.counts[list]).bytes(parts.elements[list]);
  }
  stage.i32(0x5EC7);
  for (std::size_t row = 0; row < stageTableRowCount; ++row) {
    // The first entry for a row wins, so a second entry for the same row would be silently
    // ignored.
    const auto text = std::find_if(parts.rowTexts.begin(), parts.rowTexts.end(),
                                   [row](const auto& entry) { return entry.first == row; });
    const CountedBlock block = text == parts.rowTexts.end() ? CountedBlock{} : text->second;
    // The two numbers of a row differ in sign, so swapped fields show up: row 999 stores 999 and
    // then -999. Row 0 cannot show this, which is why the tests look at later rows.
    stage.i32(static_cast<std::int64_t>(row)).i32(-static_cast<std::int64_t>(row)).block(block.count, block.bytes);
  }
  stage.i32(0x0F1A1);
  return stage;
}

ByteBuffer pieceBytes(std::int32_t wordA, const CountedBlock& text) {
  ByteBuilder piece;
  // Without its text a piece takes 61 bytes: 34 before the text count, 4 for the count and 23
  // after it. Neighbouring fields hold different values, and the closing -9 is checked as `wordE`
  // to prove that the text in the middle was measured correctly.
  piece.i32(wordA).fill(5, 0x11).i16(2).i16(3).fill(9, 0x12).i32(4).fill(4, 0x13).i32(5);
  piece.block(text.count, text.bytes).i16(6).i16(7).i32(8).fill(11, 0x14).i32(-9);
  return piece;
}

ByteBuffer extraRecordBytes(std::int32_t wordA, const CountedBlock& text) {
  ByteBuilder record;
  // The text comes last here, so an error in its length would shift the next record, not a field
  // of this one. The 20 bytes of 0x25 just before it are read back as `bytesA`.
  record.i32(wordA).i32(2).i32(3).i32(4).i32(5).fill(8, 0x21).fill(8, 0x22).i32(6).i32(7);
  record.fill(8, 0x23).fill(8, 0x24).fill(20, 0x25).block(text.count, text.bytes);
  return record;
}

StageParts withStageText(const CountedBlock& text) {
  StageParts parts;
  parts.stageText = text;
  return parts;
}

// Expects `stored` to be refused as the template stage, inside its bytes and
// in the records of `path` when one is given.
void expectRefused(const ByteBuffer& stored, std::string_view path = {},
                   const fixtures::CallSite& caller = fixtures::CallSite::current()) {
  // The default argument for `caller` is evaluated where expectRefused is called, and passing it
  // on keeps the calling test's position instead of this helper's.
  expectInputError([&] { (void)readRecordFile<Stage>(stored, templateName); }, templateName,
                   ErrorPlace::atByteUpTo(stored.size()), path, caller);
}

TEST(StageFile, AStageWithEveryListAndTextEmptyTakesItsFixedSizeAndComesBackIdentical) {
  // Counts 0 and 1 both store no text bytes, so the two files have the same size and differ only
  // in the count. The reader has to keep the count as it was, since an empty text alone could not
  // tell the writer which one to store.
  for (const std::int32_t textCount : {0, 1}) {
    SCOPED_TRACE(textCount);
    const ByteBuffer stored = stageBytes(withStageText({textCount, ""}));
    // In order: the fixed fields with the text count (432 + 4), the block after the text, three
    // palette counts, four more list counts, the section value, 1000 rows of three 32-bit numbers,
    // and the final value. Together that is 12696 bytes, which minimumStoredSize must also give.
    EXPECT_EQ(stored.size(), 436U + 224U + 12U + 16U + 4U + 1000U * 12U + 4U);
    EXPECT_EQ(stored.size(), minimumStoredSize<Stage>());
    const Stage stage = readRecordFile<Stage>(stored, templateName);
    EXPECT_EQ(stage.headerValues, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(stage.settingsBlockA[0], 0xA0);
    EXPECT_EQ(stage.settingsValueA, 352);
    EXPECT_EQ(stage.settingsValueB, -356);
    EXPECT_EQ(stage.stageText.count, textCount);
    EXPECT_EQ(stage.settingsBlockC[0], 0xC0);
    EXPECT_EQ(stage.settingsBlockC[223], 0xC1);
    EXPECT_EQ(stage.sectionValue, 0x5EC7);
    EXPECT_EQ(stage.table[999].firstValue, 999);
    EXPECT_EQ(stage.table[999].secondValue, -999);
    EXPECT_EQ(stage.finalValue, 0x0F1A1);
    EXPECT_EQ(writeRecordFile(stage), stored);
  }
}

TEST(StageFile, TheStageTextStoresBytesOnlyForACountAboveOne) {
  // The text with zero bytes is built with an explicit length, because a plain literal would end
  // at its first zero. Its count of 5 includes the zeros, so the file grows by 5 bytes, from 12696
  // to 12701.
  const CountedBlock texts[] = {
      {1, ""}, {-1, ""}, {2, "ab"}, {5, std::string("a\0b\0\0", 5)}, {300, std::string(300, 'x')}};
  for (const CountedBlock& text : texts) {
    SCOPED_TRACE(text.count);
    const ByteBuffer stored = stageBytes(withStageText(text));
    EXPECT_EQ(stored.size(), minimumStoredSize<Stage>() + text.bytes.size());
    const Stage stage = readRecordFile<Stage>(stored, templateName);
    EXPECT_EQ(stage.stageText, text);
    // The block right behind the text is the first to go wrong if too many or too few text bytes
    // are taken; the final value shows that the rest stayed aligned too.
    EXPECT_EQ(stage.settingsBlockC[0], 0xC0);
    EXPECT_EQ(stage.finalValue, 0x0F1A1);
    EXPECT_EQ(writeRecordFile(stage), stored);
  }
}

TEST(StageFile, NegativeListCountsReadAsEmptyListsAndAreWrittenBackUnchanged) {
  // The loop runs one step past the last list on purpose: that extra pass makes all the counts
  // negative together.
  for (std::size_t list = 0; list <= listCount; ++list) {
    SCOPED_TRACE(list);
    StageParts parts;
    if (list == listCount) {
      parts.counts.fill(-2);  // every list at once
    } else {
      // This is the lowest 32-bit value, written as a subtraction because 0x80000000 as a literal
      // is unsigned. Negating it would overflow, so it is a harder case than a small negative
      // count.
      parts.counts[list] = -0x7FFFFFFF - 1;
    }
    const ByteBuffer stored = stageBytes(parts);
    const Stage stage = readRecordFile<Stage>(stored, templateName);
    const std::array<std::int32_t, listCount> heldCounts{stage.palette.pieces.count,     stage.palette.characters.count,
                                                         stage.palette.items.count,      stage.numberedPieces.count,
                                                         stage.numberedCharacters.count, stage.numberedItems.count,
                                                         stage.extraRecords.count};
    EXPECT_EQ(heldCounts, parts.counts);
    EXPECT_TRUE(stage.palette.pieces.elements.empty());
    EXPECT_TRUE(stage.palette.characters.elements.empty());
    EXPECT_TRUE(stage.palette.items.elements.empty());
    EXPECT_TRUE(stage.numberedPieces.elements.empty());
    EXPECT_TRUE(stage.numberedCharacters.elements.empty());
    EXPECT_TRUE(stage.numberedItems.elements.empty());
    EXPECT_TRUE(stage.extraRecords.elements.empty());
    EXPECT_EQ(writeRecordFile(stage), stored);
  }
}

TEST(StageFile, TableRowTextsComeBackUnchangedWhateverTheirCount) {
  StageParts parts;
  std::string hundred(100, 'h');
  // One zero in the middle and one at the very end: a reader that stopped at the first zero or
  // trimmed trailing ones would return fewer than 100 bytes.
  hundred[40] = '\0';
  hundred[99] = '\0';
  parts.rowTexts = {
      {0, {100, hundred}},                 // fills the editor's slot exactly
      {1, {101, std::string(101, 'o')}},   // one beyond it
      {2, {250, std::string(250, '\0')}},  // far beyond it
      {3, {1, ""}},
      {4, {-1, ""}},
      {998, {2, "zz"}},
      {999, {2, std::string("z\0", 2)}},
  };
  const ByteBuffer stored = stageBytes(parts);
  const Stage stage = readRecordFile<Stage>(stored, templateName);
  for (const auto& [row, text] : parts.rowTexts) {
    SCOPED_TRACE(row);
    EXPECT_EQ(stage.table[row].text, text);
    EXPECT_EQ(stage.table[row].firstValue, static_cast<std::int32_t>(row));
  }
  EXPECT_EQ(stage.finalValue, 0x0F1A1);
  EXPECT_EQ(firstDifference(writeRecordFile(stage), stored), std::nullopt);
}

TEST(StageFile, EverySectionHoldsItsElementsInPlace) {
  RandomStageGenerator random(7);
  const Character character = random.character();
  const Item item = random.item();
  // A record written alone has the same bytes as inside a stage, so these can be placed directly
  // into the lists below.
  const ByteBuffer characterStored = writeRecordFile(character);
  const ByteBuffer itemStored = writeRecordFile(item);

  StageParts parts;
  // The counts follow ListIndex: two palette pieces, one palette character, one palette item, one
  // numbered piece, two numbered characters, one numbered item and two extra records.
  parts.counts = {2, 1, 1, 1, 2, 1, 2};
  parts.elements[palettePieces] =
      ByteBuilder().bytes(pieceBytes(10, {3, std::string("p\0q", 3)})).bytes(pieceBytes(11, {0, ""}));
  parts.elements[paletteCharacters] = characterStored;
  parts.elements[paletteItems] = itemStored;
  parts.elements[numberedPieces] = ByteBuilder().i32(-20).bytes(pieceBytes(21, {2, "ab"}));
  // Each numbered element is a 32-bit lead value followed by the ordinary record. The same
  // character is stored twice with leads 30 and 31, so only the lead tells the two apart.
  parts.elements[numberedCharacters] = ByteBuilder().i32(30).bytes(characterStored).i32(31).bytes(characterStored);
  parts.elements[numberedItems] = ByteBuilder().i32(40).bytes(itemStored);
  parts.elements[extraRecords] =
      ByteBuilder().bytes(extraRecordBytes(50, {-4, ""})).bytes(extraRecordBytes(51, {4, std::string("ex\0t", 4)}));
  const ByteBuffer stored = stageBytes(parts);

  const Stage stage = readRecordFile<Stage>(stored, templateName);
  ASSERT_EQ(stage.palette.pieces.elements.size(), 2U);
  EXPECT_EQ(stage.palette.pieces.elements[0].text, (CountedBlock{3, std::string("p\0q", 3)}));
  EXPECT_EQ(stage.palette.pieces.elements[0].wordE, -9);
  EXPECT_EQ(stage.palette.pieces.elements[1].wordA, 11);
  EXPECT_EQ(stage.palette.characters.elements, std::vector<Character>{character});
  EXPECT_EQ(stage.palette.items.elements, std::vector<Item>{item});
  ASSERT_EQ(stage.numberedPieces.elements.size(), 1U);
  EXPECT_EQ(stage.numberedPieces.elements[0].leadValue, -20);
  EXPECT_EQ(stage.numberedPieces.elements[0].record.wordA, 21);
  ASSERT_EQ(stage.numberedCharacters.elements.size(), 2U);
  EXPECT_EQ(stage.numberedCharacters.elements[1].leadValue, 31);
  EXPECT_EQ(stage.numberedCharacters.elements[1].record, character);
  ASSERT_EQ(stage.numberedItems.elements.size(), 1U);
  EXPECT_EQ(stage.numberedItems.elements[0].leadValue, 40);
  EXPECT_EQ(stage.numberedItems.elements[0].record, item);
  ASSERT_EQ(stage.extraRecords.elements.size(), 2U);
  EXPECT_EQ(stage.extraRecords.elements[0].text.count, -4);
  EXPECT_EQ(stage.extraRecords.elements[1].wordA, 51);
  EXPECT_EQ(stage.extraRecords.elements[1].bytesA[19], 0x25);
  EXPECT_EQ(stage.extraRecords.elements[1].text, (CountedBlock{4, std::string("ex\0t", 4)}));
  EXPECT_EQ(stage.sectionValue, 0x5EC7);
  EXPECT_EQ(stage.finalValue, 0x0F1A1);
  EXPECT_EQ(firstDifference(writeRecordFile(stage), stored), std::nullopt);
}

TEST(StageFile, NothingBehindTheFinalValueIsRead) {
  const ByteBuffer stored = stageBytes(StageParts{});
  const ByteBuffer longer = ByteBuilder().bytes(stored).i32(-1).bytes("more");
  // The five or more added bytes are dropped rather than kept: the rewritten file equals `stored`,
  // not `longer`.
  EXPECT_EQ(writeRecordFile(readRecordFile<Stage>(longer, templateName)), stored);
}

// A stage whose palette holds 45 characters, character 40 with at least four
// flows and flow 3 of it with at least eight commands.
Stage stageWithManyCharacters(RandomStageGenerator& random) {
  Stage stage = random.stage();
  stage.palette.characters.elements.clear();
  for (int index = 0; index < 45; ++index) {
    stage.palette.characters.elements.push_back(random.character());
  }
  // The count is a field of its own and does not follow the vector, so it has to be set to match
  // the 45 elements.
  stage.palette.characters.count = 45;
  // The reference is taken only after the last push_back to the character list, because growing
  // the vector would leave it dangling.
  Character& fortieth = stage.palette.characters.elements[40];
  while (fortieth.flows.size() < 4) {
    fortieth.flows.push_back(random.flow());
  }
  while (fortieth.flows[3].commands.size() < 8) {
    fortieth.flows[3].commands.push_back(random.command());
  }
  return stage;
}

TEST(StageFile, ReplacingPaletteCharacter40ChangesOnlyThatCharacterInTheFile) {
  RandomStageGenerator random(40);
  Stage stage = stageWithManyCharacters(random);
  const ByteBuffer before = writeRecordFile(stage);
  const ByteBuffer oldCharacter = writeRecordFile(stage.palette.characters.elements[40]);
  // The search returns the first match, so it finds character 40 only as long as no equal run of
  // bytes occurs earlier in the file.
  const auto found = std::search(before.begin(), before.end(), oldCharacter.begin(), oldCharacter.end());
  ASSERT_NE(found, before.end());
  const auto start = static_cast<std::size_t>(found - before.begin());

  stage.palette.characters.elements[40] = random.character();
  const ByteBuffer newCharacter = writeRecordFile(stage.palette.characters.elements[40]);
  // The new character may be longer or shorter than the old one. The tail is therefore taken from
  // behind the old character in `before`, and moves as a whole without changing.
  const ByteBuffer expected = ByteBuilder()
                                  .bytes(ByteSpan(before).first(start))
                                  .bytes(newCharacter)
                                  .bytes(ByteSpan(before).subspan(start + oldCharacter.size()));
  EXPECT_EQ(firstDifference(writeRecordFile(stage), expected), std::nullopt);
}

TEST(StageFile, AFileEndingEarlyIsAnInputErrorNamingTheRecordsBeingRead) {
  RandomStageGenerator random(41);
  Stage stage = stageWithManyCharacters(random);
  const std::string marker = "<marker of command 7>";
  Command& seventh = stage.palette.characters.elements[40].flows[3].commands[7];
  // The number is chosen before the payload is used, because `payload()` is dereferenced without a
  // check. The marker is set after the random fill, so that the fill cannot replace it.
  seventh.selectNumber(19);
  random.fill(*seventh.payload());
  seventh.payload()->setText(marker);
  ByteBuffer stored = writeRecordFile(stage);
  const auto found = std::search(stored.begin(), stored.end(), marker.begin(), marker.end());
  ASSERT_NE(found, stored.end());
  // Five bytes of the marker, "<mark", are left, so the file ends inside the text of this command.
  // The expected path counts from 0, like the indexes above.
  const ByteBuffer cutInCommand(stored.begin(), found + 5);
  expectRefused(cutInCommand, "パレットのキャラクター 40、フロー 3、コマンド 7");

  // Six bytes are the 4 of the final value and the last 2 of row 999, so the reader runs out while
  // still in that row. Removing one byte, as below, leaves the table whole and cuts only the final
  // value, which belongs to no record and so has no path to name.
  const ByteBuffer cutInTable(stored.begin(), stored.end() - 6);
  expectRefused(cutInTable, "表の行 999");
  const ByteBuffer cutAtTheEnd(stored.begin(), stored.end() - 1);
  expectRefused(cutAtTheEnd);
}

TEST(StageFile, ListCountsThatTheFileCannotHoldAreRefused) {
  for (std::size_t list = 0; list < listCount; ++list) {
    SCOPED_TRACE(list);
    StageParts parts;
    // No elements are stored behind this count, and the whole file has only 12696 bytes, far too
    // few for 2147483647 elements of any list.
    parts.counts[list] = 0x7FFFFFFF;
    expectRefused(stageBytes(parts));
  }
}

}  // namespace
}  // namespace stagegen
