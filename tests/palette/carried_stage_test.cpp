// A palette run that carries the template stage's untouched characters as
// their bytes, against the same run on whole records: the results, their
// notices and their failures are the same.
#include "palette/carried_stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"
#include "codec/record_checker.hpp"
#include "codec/record_file.hpp"
#include "example_game.hpp"
#include "files/host_file.hpp"
#include "palette/page_flows.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_generator.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_checks.hpp"
#include "records/payload_layouts.hpp"
#include "stageinfo/stage_info_table.hpp"
#include "support/expect_error.hpp"
#include "support/random_stage.hpp"
#include "support/recorded_notices.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

namespace files = palette_files;
using fixtures::RandomStageGenerator;
using fixtures::RecordedNotices;
using fixtures::TemporaryFolder;

template <class Record>
Record readIn(const TemporaryFolder& folder, std::string_view name, const NoticeSink& notices) {
  return readRecordFile<Record>(folder.read(name), std::string(name), notices);
}

struct Outcome {
  ByteBuffer result;
  std::string notices;
};

// The run on whole records, reading and checking in the tool's order.
Outcome runOnRecords(const TemporaryFolder& folder, PaletteVariant variant) {
  RecordedNotices notices;
  Stage stage = readIn<Stage>(folder, files::templateStage, notices.sink());
  PaletteTemplates templates;
  templates.defaultCharacter = readIn<Character>(folder, files::defaultCharacter, notices.sink());
  templates.stageCharacter = readIn<Character>(folder, files::stageCharacter, notices.sink());
  const StageInfoTable table =
      readStageInfoTable(folder.read(files::stageInfoTable), std::string(files::stageInfoTable), variant);
  templates.firstPageFlow = readIn<Flow>(folder, files::firstPageFlow, notices.sink());
  templates.nextWorldFlow = readIn<Flow>(folder, files::nextWorldFlow, notices.sink());
  templates.nextPageFlow = readIn<Flow>(folder, files::nextPageFlow, notices.sink());
  templates.previousPageFlow = readIn<Flow>(folder, files::previousPageFlow, notices.sink());
  checkPaletteInputs(stage, templates, table, PaletteVariant::Normal, true);
  const WorldFirstSlots first =
      placeStageCharacters(stage, templates.stageCharacter, templates.defaultCharacter, table);
  rebuildPageFlows(stage, templates, table, first);
  ByteBuffer result = writeRecordFile(stage, notices.sink());
  return {result, notices.text};
}

Outcome runTool(const TemporaryFolder& folder, PaletteVariant variant) {
  RecordedNotices notices;
  runPaletteGenerator(folder.path(), variant, notices.sink(), {});
  return {folder.read(files::resultStage(variant)), notices.text};
}

// Numbers without a layout here and there, so that carried ranges hold
// notices of both kinds.
void addUnsupportedNumbers(Character& character, RandomStageGenerator& random) {
  for (Flow& flow : character.flows) {
    for (Command& command : flow.commands) {
      if (random.below(4) == 0) {
        command.selectNumber(static_cast<Command::Number>(random.below(2) == 0 ? -5 : 3));
      }
    }
  }
}

// The example template stage with random pieces, items and sections around
// it and `extra` random characters behind its own.
Stage grownStage(std::uint32_t seed, std::size_t extra) {
  RandomStageGenerator random(seed);
  Stage stage = random.stage();
  const Stage example = example::templateStage();
  stage.palette.characters = example.palette.characters;
  for (Item& item : stage.palette.items.elements) {
    if (!item.effects.elements.empty() && random.below(2) == 0) {
      item.effects.elements.front().selectNumber(7);
    }
  }
  for (std::size_t index = 0; index < extra; ++index) {
    Character character = random.character();
    addUnsupportedNumbers(character, random);
    stage.palette.characters.elements.push_back(character);
  }
  for (std::size_t slot = 2; slot < 32; ++slot) {
    addUnsupportedNumbers(stage.palette.characters.elements[slot], random);
  }
  stage.palette.characters.count = static_cast<std::int32_t>(stage.palette.characters.elements.size());
  return stage;
}

// The palette characters' places in a stage file.
std::vector<CheckedElement> charactersIn(ByteSpan stage) {
  RecordChecker checker(stage, "stage", {});
  checker.watch(shapeOf<Stage>().palette.characters);
  checker.check<Stage>();
  return checker.watched();
}

// The offset of the first `pattern` in `bytes` from `from` on.
std::size_t find(const ByteBuffer& bytes, std::string_view pattern, std::size_t from) {
  const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(),
                                 pattern.end(), [](Byte a, char b) { return a == static_cast<Byte>(b); });
  return static_cast<std::size_t>(found - bytes.begin());
}

void storeInt32(ByteBuffer& bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t index = 0; index < 4; ++index) {
    bytes[offset + index] = static_cast<Byte>(bits >> (8 * index));
  }
}

// Named texts in some slots, so that a test can find and spoil their bytes.
Stage stageWithTextsToSpoil() {
  Stage stage = grownStage(7, 40);
  auto& characters = stage.palette.characters.elements;
  characters[5].name = "NAMEFIVE";    // carried
  characters[40].name = "NAMEFORTY";  // replaced by generation
  characters[1].name = "NAMEONE";     // the page controller, edited
  characters[230].name = "NAMELATE";  // carried, behind the filled slots
  characters[231].flows.clear();      // its flow count becomes negative
  const PayloadLayout* textLayout = nullptr;
  for (const PayloadLayout& layout : payloadLayouts()) {
    if (layout.textKind == PayloadTextKind::text) {
      textLayout = &layout;
    }
  }
  Flow flow;
  flow.commands.emplace_back(static_cast<Command::Number>(textLayout->number()));
  flow.commands.back().payload()->setText("PAYLOADTEXT");
  characters[232].flows = {flow};
  return stage;
}

// A zero in place of the last byte of the text: the count stays, the text
// becomes shorter, and writing it back gives another count.
void cutText(ByteBuffer& bytes, std::string_view text) { bytes[find(bytes, text, 0) + text.size() - 1] = 0; }

// A stage that is not canonical behind its characters: a numbered
// character's name stored with bytes behind its zero.
ByteBuffer stageWithACutNumberedName() {
  Stage stage = grownStage(4, 10);
  NumberedCharacter numbered;
  numbered.record.name = "NUMBEREDNAME";
  stage.numberedCharacters = {1, {numbered}};
  ByteBuffer bytes = writeRecordFile(stage);
  cutText(bytes, "NUMBEREDNAME");
  return bytes;
}

// A stage whose slot-0 character has an empty name, stored as the count 1
// alone right behind a marker, so that a test can store another count there.
constexpr std::int32_t nameMarker = 0x5A4D4E31;
Stage stageWithEmptyName() {
  Stage stage = stageWithTextsToSpoil();
  Character& first = stage.palette.characters.elements[0];
  first.name.clear();
  first.wordG = nameMarker;  // the field in front of the name
  return stage;
}

// The offset of the slot-0 name's count.
std::size_t emptyNameCount(const ByteBuffer& bytes) {
  std::string marker(4, '\0');
  for (std::size_t index = 0; index < 4; ++index) {
    marker[index] = static_cast<char>((static_cast<std::uint32_t>(nameMarker) >> (8 * index)) & 0xFFU);
  }
  return find(bytes, marker, 0) + 4;
}

struct FolderCase {
  const char* what;
  std::function<ByteBuffer()> templateStage;                // none: the example's own
  std::function<void(const TemporaryFolder&)> others = {};  // changes to the other files, if any
};

// A template flow with numbers without a layout, whose notices come behind
// the stage's.
void addNoticesToAFlowTemplate(const TemporaryFolder& folder) {
  Flow flow = readIn<Flow>(folder, files::nextPageFlow, {});
  flow.commands.emplace_back(static_cast<Command::Number>(-5));
  flow.commands.emplace_back(static_cast<Command::Number>(3));
  folder.write(files::nextPageFlow, writeRecordFile(flow));
}

TEST(CarriedStage, APaletteRunGivesTheBytesAndNoticesOfTheRunOnWholeRecords) {
  const std::vector<FolderCase> cases = {
      {"the example folder", nullptr},
      {"grown, seed 1", [] { return writeRecordFile(grownStage(1, 30)); }},
      {"grown, seed 2", [] { return writeRecordFile(grownStage(2, 0)); }},
      {"grown, seed 3", [] { return writeRecordFile(grownStage(3, 200)); }},
      {"texts whose count is not the written one, carried and edited",
       [] {
         ByteBuffer bytes = writeRecordFile(stageWithTextsToSpoil());
         for (const std::string_view text : {"NAMEFIVE", "NAMEFORTY", "NAMEONE", "NAMELATE", "PAYLOADTEXT"}) {
           cutText(bytes, text);
         }
         return bytes;
       }},
      {"a negative flow count in a carried character",
       [] {
         ByteBuffer bytes = writeRecordFile(stageWithTextsToSpoil());
         storeInt32(bytes, charactersIn(bytes)[231].end - 4, -3);
         return bytes;
       }},
      {"a numbered character with a text whose count is not the written one", stageWithACutNumberedName},
      {"the slot-0 name stored with the count 0",
       [] {
         ByteBuffer bytes = writeRecordFile(stageWithEmptyName());
         storeInt32(bytes, emptyNameCount(bytes), 0);
         return bytes;
       }},
      {"bytes behind the stage record",
       [] {
         ByteBuffer bytes = writeRecordFile(grownStage(5, 10));
         bytes.insert(bytes.end(), {1, 2, 3});
         return bytes;
       }},
      {"a large stage, checked while the run goes on, and a flow template with notices",
       [] { return writeRecordFile(grownStage(8, 3000)); }, addNoticesToAFlowTemplate},
  };
  for (const FolderCase& c : cases) {
    for (const PaletteVariant variant : {PaletteVariant::Normal, PaletteVariant::Hard}) {
      const TemporaryFolder folder;
      example::writeExampleGameFolder(folder.path());
      if (c.templateStage) {
        folder.write(files::templateStage, c.templateStage());
      }
      if (c.others) {
        c.others(folder);
      }
      const Outcome expected = runOnRecords(folder, variant);
      const Outcome carried = runTool(folder, variant);
      EXPECT_TRUE(carried.result == expected.result) << c.what;
      EXPECT_EQ(carried.notices, expected.notices) << c.what;
    }
  }
}

// The stage is checked while the run reads the other files and writes: a
// stage that fails late still fails the run first, with nothing of what the
// run met meanwhile.
TEST(CarriedStage, AStageThatFailsLateFailsTheRunBeforeAnythingElse) {
  const ByteBuffer intact = writeRecordFile(grownStage(10, 3000));
  const ByteBuffer cut(intact.begin(), intact.end() - 3);
  std::string expectedError;
  try {
    readRecordFile<Stage>(cut, std::string(files::templateStage));
  } catch (const InputError& error) {
    expectedError = error.what();
  }
  ASSERT_FALSE(expectedError.empty());
  const std::vector<std::pair<const char*, std::function<void(const TemporaryFolder&)>>> others = {
      {"nothing else wrong", [](const TemporaryFolder&) {}},
      {"a flow template with notices", addNoticesToAFlowTemplate},
      {"a broken flow template",
       [](const TemporaryFolder& folder) {
         folder.write(files::nextPageFlow, ByteBuffer{1, 2});
       }},
      {"a broken stage information table",
       [](const TemporaryFolder& folder) { folder.write(files::stageInfoTable, ByteBuffer{0x22}); }},
  };
  for (const auto& [what, spoil] : others) {
    const TemporaryFolder folder;
    example::writeExampleGameFolder(folder.path());
    folder.write(files::templateStage, cut);
    spoil(folder);
    RecordedNotices recordNotices;
    EXPECT_THROW(readRecordFile<Stage>(cut, "stage", recordNotices.sink()), InputError);
    RecordedNotices notices;
    std::string error;
    try {
      runPaletteGenerator(folder.path(), PaletteVariant::Normal, notices.sink(), {});
    } catch (const std::exception& thrown) {
      error = thrown.what();
    }
    EXPECT_EQ(error, expectedError) << what;
    EXPECT_EQ(notices.text, recordNotices.text) << what;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / hostPath(files::resultStage(PaletteVariant::Normal)))) << what;
  }
}

TEST(CarriedStage, TheCheckFindsTheCharactersThatWouldNotWriteBackAsStored) {
  ByteBuffer bytes = writeRecordFile(stageWithTextsToSpoil());
  const std::vector<CheckedElement> before = charactersIn(bytes);
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](const CheckedElement& e) { return e.canonical; }));

  cutText(bytes, "NAMEFIVE");
  cutText(bytes, "PAYLOADTEXT");
  storeInt32(bytes, before[231].end - 4, -1);
  std::vector<std::size_t> notCanonical;
  const std::vector<CheckedElement> after = charactersIn(bytes);
  for (std::size_t slot = 0; slot < after.size(); ++slot) {
    if (!after[slot].canonical) {
      notCanonical.push_back(slot);
    }
  }
  EXPECT_EQ(notCanonical, (std::vector<std::size_t>{5, 231, 232}));
}

// The check says a character is canonical exactly when writing the record
// read from its bytes gives those bytes: for every leaf kind and list kind,
// with the stored forms that reading does not keep.
TEST(CarriedStage, ACharacterIsCanonicalExactlyWhenItsRecordWritesBackItsBytes) {
  struct SpoilCase {
    const char* what;
    std::function<void(ByteBuffer&, const std::vector<CheckedElement>&)> spoil;
    std::vector<std::size_t> notCanonical;
  };
  const std::vector<SpoilCase> cases = {
      {"none", [](ByteBuffer&, const std::vector<CheckedElement>&) {}, {}},
      {"an empty name stored with the count 0",
       [](ByteBuffer& bytes, const std::vector<CheckedElement>&) { storeInt32(bytes, emptyNameCount(bytes), 0); },
       {0}},
      {"an empty name stored with a negative count",
       [](ByteBuffer& bytes, const std::vector<CheckedElement>&) { storeInt32(bytes, emptyNameCount(bytes), -7); },
       {0}},
      {"names and a payload text cut short by a zero",
       [](ByteBuffer& bytes, const std::vector<CheckedElement>&) {
         cutText(bytes, "NAMEFIVE");
         cutText(bytes, "PAYLOADTEXT");
       },
       {5, 232}},
      {"a negative count of an empty resized list",
       [](ByteBuffer& bytes, const std::vector<CheckedElement>& characters) {
         storeInt32(bytes, characters[231].end - 4, -1);
       },
       {231}},
  };
  for (const SpoilCase& c : cases) {
    ByteBuffer bytes = writeRecordFile(stageWithEmptyName());
    c.spoil(bytes, charactersIn(bytes));
    const std::vector<CheckedElement> characters = charactersIn(bytes);
    std::vector<std::size_t> notCanonical;
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
      const ByteSpan stored =
          ByteSpan(bytes).subspan(characters[slot].begin, characters[slot].end - characters[slot].begin);
      const bool writesBack =
          writeRecordFile(readRecordFile<Character>(stored, "character")) == ByteBuffer(stored.begin(), stored.end());
      EXPECT_EQ(characters[slot].canonical, writesBack) << c.what << ", slot " << slot;
      if (!characters[slot].canonical) {
        notCanonical.push_back(slot);
      }
    }
    EXPECT_EQ(notCanonical, c.notCanonical) << c.what;
  }
}

// Every second kind of spoiling fails somewhere; those that do not still
// give a stage, whose carried writing is compared with the record's.
TEST(CarriedStage, ASpoiledStageFailsOrWritesAsItsRecordDoes) {
  const ByteBuffer intact = writeRecordFile(grownStage(9, 6));
  std::vector<ByteBuffer> spoiled;
  for (std::size_t length = 0; length < intact.size(); length += 1 + length / 3) {
    spoiled.emplace_back(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(length));
  }
  // About 250 places, spread over the whole file.
  for (std::size_t offset = 0; offset + 4 <= intact.size(); offset += intact.size() / 251) {
    for (const std::int32_t value : {-1, 0x7FFFFFFF, 1000, 2}) {
      ByteBuffer bytes = intact;
      storeInt32(bytes, offset, value);
      spoiled.push_back(bytes);
    }
  }
  int failures = 0;
  for (std::size_t index = 0; index < spoiled.size(); ++index) {
    const ByteBuffer& bytes = spoiled[index];
    RecordedNotices recordNotices;
    RecordedNotices carriedNotices;
    std::string recordError;
    std::string carriedError;
    ByteBuffer recordBytes;
    ByteBuffer carriedBytes;
    try {
      recordBytes =
          writeRecordFile(readRecordFile<Stage>(bytes, "spoiled.stg", recordNotices.sink()), recordNotices.sink());
    } catch (const InputError& error) {
      recordError = error.what();
    }
    try {
      const CarriedStage stage(bytes, "spoiled.stg", carriedNotices.sink());
      stage.write(
          [&carriedBytes](ByteSpan chunk) { carriedBytes.insert(carriedBytes.end(), chunk.begin(), chunk.end()); },
          carriedNotices.sink());
    } catch (const InputError& error) {
      carriedError = error.what();
    }
    failures += recordError.empty() ? 0 : 1;
    ASSERT_EQ(carriedError, recordError) << "spoiled stage " << index;
    ASSERT_EQ(carriedNotices.text, recordNotices.text) << "spoiled stage " << index;
    // A refused stage's bytes are not compared: its write follows the check
    // and may have passed some on, which the tool's result never shows.
    ASSERT_TRUE(!recordError.empty() || carriedBytes == recordBytes) << "spoiled stage " << index;
  }
  EXPECT_GT(failures, 0);
  EXPECT_LT(static_cast<std::size_t>(failures), spoiled.size());
}

// The grown stage's own slots are the expected ones: its random edits reach
// every slot from 2 on, differently for each seed.
TEST(CarriedStage, OnlyBuiltCharactersCanBeChanged) {
  for (const std::uint32_t seed : {11U, 12U, 13U}) {
    const Stage grown = grownStage(seed, 0);
    const ByteBuffer bytes = writeRecordFile(grown);
    CarriedStage stage(bytes, "stage", {});
    const std::size_t count = grown.palette.characters.elements.size();
    EXPECT_EQ(stage.characterCount(), count) << "seed " << seed;
    EXPECT_EQ(stage.buildCharacter(3), grown.palette.characters.elements[3]) << "seed " << seed;
    EXPECT_EQ(stage.replaceCharacter(40), Character{}) << "seed " << seed;
    EXPECT_THROW(stage.buildCharacter(count), std::out_of_range) << "seed " << seed;
    EXPECT_THROW(stage.replaceCharacter(count), std::out_of_range) << "seed " << seed;

    stage.buildCharacter(3).name = "changed";
    Stage expected = readRecordFile<Stage>(bytes, "stage");
    expected.palette.characters.elements[3].name = "changed";
    expected.palette.characters.elements[40] = Character{};
    ByteBuffer written;
    stage.write([&written](ByteSpan chunk) { written.insert(written.end(), chunk.begin(), chunk.end()); }, {});
    EXPECT_TRUE(written == writeRecordFile(expected)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace stagegen

namespace stagegen {
namespace {

// The check runs on a thread of its own, but its notices reach the sink on
// the thread of the run, which alone writes the tools' output: those met
// before a failure too.
TEST(CarriedStage, TheCheckHandsItsNoticesOverToTheThreadOfTheRun) {
  const ByteBuffer intact = writeRecordFile(grownStage(8, 3000));
  for (const bool failsLate : {false, true}) {
    SCOPED_TRACE(failsLate ? "a stage that fails late" : "a whole stage");
    const TemporaryFolder folder;
    example::writeExampleGameFolder(folder.path());
    folder.write(files::templateStage, failsLate ? ByteBuffer(intact.begin(), intact.end() - 3) : intact);
    std::size_t notices = 0;
    std::size_t elsewhere = 0;
    const std::thread::id run = std::this_thread::get_id();
    try {
      runPaletteGenerator(folder.path(), PaletteVariant::Normal,
                          [&](std::string_view) {
                            ++notices;
                            elsewhere += std::this_thread::get_id() == run ? 0U : 1U;
                          },
                          {});
    } catch (const InputError&) {
      EXPECT_TRUE(failsLate);
    }
    EXPECT_GT(notices, 1000U);
    EXPECT_EQ(elsewhere, 0U);
  }
}

// Bytes that another program changes after the check has seen them, as a
// write reads them again: whatever they read to, no slot that the check
// found is taken for granted, and the failure is the changed input.
TEST(CarriedStage, BytesThatReadOtherwiseThanTheCheckSawThemAreAChangedInput) {
  // Written as the whole Stage record, read again once the check has ended.
  const auto wholeRecord = stageWithACutNumberedName;
  // Carried, but for the characters that are built from their bytes.
  const auto carried = [] { return writeRecordFile(stageWithTextsToSpoil()); };
  const auto overwriteWith = [](ByteBuffer& bytes, const ByteBuffer& other, std::size_t offset) {
    std::copy(other.begin(), other.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  struct Case {
    const char* what;
    std::function<ByteBuffer()> stage;
    std::function<void(ByteBuffer&)> change;
    bool buildFirst;  // the character at slot 5 built before the write, else replaced
  };
  const std::vector<Case> cases = {
      {"a stage without characters over the first bytes", wholeRecord,
       [&](ByteBuffer& bytes) { overwriteWith(bytes, writeRecordFile(Stage{}), 0); }, false},
      {"a character count that no longer fits", wholeRecord,
       [](ByteBuffer& bytes) { storeInt32(bytes, charactersIn(bytes).front().begin - 4, 0x7FFFFFFF); }, false},
      {"a built character's name count one less", carried,
       [](ByteBuffer& bytes) { storeInt32(bytes, find(bytes, "NAMEFIVE", 0) - 4, 7); }, true},
      {"a shorter character in a built one's place", carried,
       [&](ByteBuffer& bytes) { overwriteWith(bytes, writeRecordFile(Character{}), charactersIn(bytes)[5].begin); },
       true},
      {"a built character's name count past the file's end", carried,
       [](ByteBuffer& bytes) { storeInt32(bytes, find(bytes, "NAMEFIVE", 0) - 4, 0x7FFFFFFF); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteBuffer bytes = c.stage();
    CarriedStage stage(bytes, "stage.stg", {});
    stage.replaceCharacter(40);
    stage.waitForCheck();
    // The check has ended: the bytes are the test's alone again.
    c.change(bytes);
    fixtures::expectToolError(
        [&] {
          if (c.buildFirst) {
            static_cast<void>(stage.buildCharacter(5));
          }
          stage.write([](ByteSpan) {}, NoticeSink{});
        },
        ExitStatus::missingInput,
        "stage.stg: 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。");
  }
}

}  // namespace
}  // namespace stagegen
