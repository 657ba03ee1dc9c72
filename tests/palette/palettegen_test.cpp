// The palettegen and palettegen-oni programs as a user runs them: in the
// game's data folder, without arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "codec/record_file.hpp"
#include "codepage/code_page_932.hpp"
#include "example_game.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#include "support/palette_fixtures.hpp"
#include "support/temporary_folder.hpp"
#include "support/tool_programs.hpp"

namespace stagegen {
namespace {

using example::StageRow;
using fixtures::bytesOf;
using fixtures::markedSlotName;
using fixtures::ProgramResult;
using fixtures::redirectedOutputOf;
using fixtures::runProgram;
using fixtures::stageWithMarkedSlots;
using fixtures::TemporaryFolder;

// The files, spelled out here as the game's folder names them.
const std::string templateStageFile = "Quilldor-1(生成用).stg4_1010";
const std::string stageTableFile = "ステージ情報.csv";
const std::string firstPageFile = "進行_各ワールド1ページ目.flw";
// These copies are made from constants defined above in the same file, which are initialized
// first; moving the array in front of them would copy strings that do not exist yet.
const std::string requiredFiles[] = {
    templateStageFile,         "デフォルト.cha",        "チュートリアルフォレスト.cha", firstPageFile,
    "進行_次のワールドへ.flw", "進行_次のページへ.flw", "進行_前のページへ.flw",        stageTableFile};

using Tool = fixtures::ToolProgram;
// The order matters: the tests take element 0 as the program for the normal columns and element 1
// as the one for the hard columns.
const auto& tools = fixtures::paletteTools;

// The example game folder, its template stage with slots of its own from 32
// on and the table made of `rows`.
void writeCompleteInputs(const TemporaryFolder& folder, const std::vector<StageRow>& rows = example::stageRows()) {
  for (const example::ExampleFile& file : example::exampleGameFiles()) {
    folder.write(file.name, file.contents);
  }
  // The stage and the table are written after the example files, so these versions stay in the
  // folder if the example set has files of the same names.
  folder.write(templateStageFile, writeRecordFile(stageWithMarkedSlots()));
  folder.write(stageTableFile, bytesOf(example::stageInfoCsv(rows)));
}

Stage readStageIn(const TemporaryFolder& folder, std::string_view name) {
  return readRecordFile<Stage>(folder.read(name), std::string(name));
}

// Expects one message line on standard error that starts with `start`. A
// child's standard error comes back under Windows in code page 932 with CR LF:
// only the ASCII start is compared there.
void expectOneMessageStartingWith(const std::string& error, std::string_view start, const std::string& what) {
#ifdef _WIN32
  std::size_t asciiLength = 0;
  // Counts the leading ASCII bytes. Of "Quilldor-1(生成用)..." eleven bytes remain to be compared, up
  // to the opening bracket; a name that begins with a Japanese character leaves an empty start,
  // which matches whatever the message is.
  while (asciiLength < start.size() && static_cast<unsigned char>(start[asciiLength]) < 0x80) {
    ++asciiLength;
  }
  start = start.substr(0, asciiLength);
#endif
  EXPECT_EQ(error.rfind(start, 0), 0U) << what << ": " << error;
  // An empty message has to be ruled out separately: find then returns npos, and size() - 1 wraps
  // around to the same value, so the one-line check below would pass.
  EXPECT_FALSE(error.empty()) << what;
  // The first line feed has to be the last byte, which means exactly one line and nothing behind
  // it.
  EXPECT_EQ(error.find('\n'), error.size() - 1) << what << ": " << error;
}

TEST(Palettegen, EachVariantWritesItsOwnResultFromItsOwnColumns) {
  const std::vector<StageRow> rows = example::stageRows();
  struct Expected {
    std::string firstStageName;
    std::size_t controllerFlows;  // 110 - 94 + 19 + 2 × page turns
  };
  // The variants differ in their page turns: 9 give 35 + 18 = 53 controller flows, 10 give 35 + 20
  // = 55. A program reading the other variant's columns would miss both the name and the count.
  const Expected expected[] = {{rows[0].normalName, 35 + 2 * 9}, {rows[0].hardName, 35 + 2 * 10}};
  for (std::size_t t = 0; t < std::size(tools); ++t) {
    const Tool& tool = tools[t];
    const TemporaryFolder folder;
    writeCompleteInputs(folder, rows);
    std::vector<std::string> entries = folder.entries();

    const ProgramResult run = runProgram(tool.program, folder.path());

    EXPECT_EQ(run.exitStatus, 0) << tool.name << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << tool.name;
    EXPECT_EQ(run.standardError, "") << tool.name;
    // The listing from before the run plus the result is all that may be there afterwards, so a
    // leftover temporary file fails the test. The name is appended at the end and has to be sorted
    // in, because the two lists are compared in order.
    entries.push_back(tool.result);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(folder.entries(), entries) << tool.name;
    const Stage result = readStageIn(folder, tool.result);
    // Slot 32 is the first one that generation fills, so it carries the name from the first table
    // row.
    EXPECT_EQ(result.palette.characters.elements[32].name, expected[t].firstStageName) << tool.name;
    EXPECT_EQ(result.palette.characters.elements[1].flows.size(), expected[t].controllerFlows) << tool.name;
  }
}

// The example's table as spreadsheets also save it: with carriage returns
// alone as line ends (the old Mac form), with empty rows as rows of empty
// fields, in UTF-8 with and without the mark. Each gives the result of the
// table as it is, without a word.
TEST(Palettegen, TheTableAsSpreadsheetsSaveItGivesTheResultOfTheTableItself) {
  const std::string table = example::stageInfoCsv(example::stageRows());
  std::string crOnly;
  std::string emptyRows;
  for (const char byte : table) {
    if (byte != '\n') {
      crOnly += byte;
    }
    emptyRows += byte;
    if (byte == '\n') {
      emptyRows += std::string(17, ',') + "\r\n";
    }
  }
  const std::string utf8 = decodeCodePage932(table).value();
  for (const Tool& tool : tools) {
    const TemporaryFolder folder;
    writeCompleteInputs(folder);
    ASSERT_EQ(runProgram(tool.program, folder.path()).exitStatus, 0) << tool.name;
    const ByteBuffer expected = folder.read(tool.result);
    for (const std::string& form : {crOnly, emptyRows, utf8, "\xEF\xBB\xBF" + utf8}) {
      folder.write(stageTableFile, bytesOf(form));
      std::filesystem::remove(folder.pathOf(tool.result));
      const ProgramResult run = runProgram(tool.program, folder.path());
      EXPECT_EQ(run.exitStatus, 0) << tool.name << ": " << run.standardError;
      EXPECT_EQ(run.standardError, "") << tool.name;
      EXPECT_EQ(folder.read(tool.result), expected) << tool.name;
    }
  }
}

// Names of two-byte UTF-8 characters under a header of ASCII, without the
// mark: the bytes read as Shift_JIS too. The run reads them as UTF-8, says so
// on standard error, and gives the result of the same table in Shift_JIS; a
// run that then fails says it before its error.
TEST(Palettegen, ATableThatReadsBothWaysIsReadAsUtf8AndSaidSo) {
  std::vector<StageRow> rows = example::stageRows();
  for (StageRow& row : rows) {
    const std::string name = "Stage \x83\xBF" + std::to_string(row.stageNumber);  // α
    row.normalName = row.normalName.empty() ? "" : name;
    row.hardName = row.hardName.empty() ? "" : name + "\x81\x7D";  // ±
    row.normalNote.clear();
    row.hardNote.clear();
  }
  std::string shiftJis = "No,World,Name\r\n";
  for (const StageRow& row : rows) {
    shiftJis += example::csvLine(row) + "\r\n";
  }
  const std::string utf8 = decodeCodePage932(shiftJis).value();
  ASSERT_TRUE(isCodePage932Text(utf8));
  const std::string notice = redirectedOutputOf(
      "ステージ情報.csv: BOM のない UTF-8 として読みました（Shift_JIS としても読めるバイトです）。確実にするには、BOM "
      "付きの UTF-8 か Shift_JIS で保存し直してください（Shift_JIS の表なら、1 行目の見出しにかなを入れても確実に"
      "なります）。\n");
  for (const Tool& tool : tools) {
    const TemporaryFolder folder;
    writeCompleteInputs(folder);
    folder.write(stageTableFile, bytesOf(shiftJis));
    ASSERT_EQ(runProgram(tool.program, folder.path()).exitStatus, 0) << tool.name;
    const ByteBuffer expected = folder.read(tool.result);
    folder.write(stageTableFile, bytesOf(utf8));
    std::filesystem::remove(folder.pathOf(tool.result));
    const ProgramResult run = runProgram(tool.program, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << tool.name << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << tool.name;
    EXPECT_EQ(run.standardError, notice) << tool.name;
    EXPECT_EQ(folder.read(tool.result), expected) << tool.name;

    std::filesystem::remove(folder.pathOf(firstPageFile));
    const ProgramResult failed = runProgram(tool.program, folder.path());
    EXPECT_EQ(failed.exitStatus, 66) << tool.name;
    EXPECT_EQ(failed.standardError.rfind(notice + redirectedOutputOf(firstPageFile + ": "), 0), 0U)
        << tool.name << ": " << failed.standardError;
  }
}

TEST(Palettegen, NumbersWithoutALayoutAreReportedOnStandardOutputOnReadingAndOnWriting) {
  Stage stage = stageWithMarkedSlots();
  // Character 0 lies outside what generation replaces, which is character 1 and slots 32 to 215.
  // Its command therefore survives into the result and is met a second time on writing; in a
  // replaced slot the notice would appear for reading alone.
  stage.palette.characters.elements[0].flows.resize(1);
  stage.palette.characters.elements[0].flows[0].commands.emplace_back(Command::Number{3});
  stage.palette.items.elements.resize(1);
  // The stored count is kept in step with the number of elements by hand here, as it is in the
  // effects below, where 1 stands before a list of one effect.
  stage.palette.items.count = 1;
  stage.palette.items.elements[0].effects = {1, {ItemEffect(1)}};
  const std::string command = redirectedOutputOf("非対応のコマンド番号が指定されました。\n");
  const std::string effect = redirectedOutputOf("非対応のアイテム効果番号が指定されました。\n");
  for (const Tool& tool : tools) {
    const TemporaryFolder folder;
    writeCompleteInputs(folder);
    folder.write(templateStageFile, writeRecordFile(stage));
    const ProgramResult run = runProgram(tool.program, folder.path());
    ASSERT_EQ(run.exitStatus, 0) << tool.name << ": " << run.standardError;
    // The palette's characters come before its items, in reading and in writing.
    EXPECT_EQ(run.standardOutput, command + effect + command + effect) << tool.name;
    EXPECT_EQ(run.standardError, "") << tool.name;

    // The notices are buffered; a run that fails after reading the stage
    // still prints those of its reading, before its error line.
    std::filesystem::remove(folder.pathOf(firstPageFile));
    const ProgramResult failed = runProgram(tool.program, folder.path());
    EXPECT_EQ(failed.exitStatus, 66) << tool.name;
    EXPECT_EQ(failed.standardOutput, command + effect) << tool.name;
    EXPECT_EQ(failed.standardError.rfind(redirectedOutputOf(firstPageFile + ": "), 0), 0U) << tool.name;
  }
}

// Notices enough to be written while the result is (the buffer holds 64
// KiB). With standard output closed, the file opened next would take its
// place and receive them.
TEST(Palettegen, NoticesNeverGoIntoAFileWhenStandardOutputIsClosed) {
  Stage stage = stageWithMarkedSlots();
  stage.palette.characters.elements[0].flows.resize(1);
  stage.palette.characters.elements[0].flows[0].commands.assign(3000, Command(Command::Number{3}));
  for (const Tool& tool : tools) {
    const TemporaryFolder fresh;
    writeCompleteInputs(fresh);
    fresh.write(templateStageFile, writeRecordFile(stage));
    ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0) << tool.name;
    for (const std::vector<int>& closed : {std::vector<int>{0}, {1}, {2}, {0, 1}, {0, 1, 2}}) {
      SCOPED_TRACE(tool.name + std::string(": ") + std::to_string(closed.size()) + " streams closed from " +
                   std::to_string(closed.front()));
      const TemporaryFolder folder;
      writeCompleteInputs(folder);
      folder.write(templateStageFile, writeRecordFile(stage));
      const ProgramResult run = fixtures::runProgramWithClosedStreams(closed, tool.program, folder.path());
      EXPECT_EQ(run.exitStatus, 0) << run.standardError;
      EXPECT_EQ(folder.entries(), fresh.entries());
      EXPECT_EQ(folder.read(tool.result), fresh.read(tool.result));
    }
  }
}

#ifndef _WIN32
// Notices into a standard output whose reader has gone (palettegen | head
// -1): a few, written when the result is there, and enough to be written
// while it is written (the buffer holds 64 KiB). They are dropped and the
// run completes; no SIGPIPE ends it.
TEST(Palettegen, NoticesIntoAStandardOutputWhoseReaderHasGoneAreDropped) {
  for (const std::size_t commands : {std::size_t{1}, std::size_t{3000}}) {
    Stage stage = stageWithMarkedSlots();
    stage.palette.characters.elements[0].flows.resize(1);
    stage.palette.characters.elements[0].flows[0].commands.assign(commands, Command(Command::Number{3}));
    for (const Tool& tool : tools) {
      SCOPED_TRACE(tool.name + std::string(": ") + std::to_string(commands) + " notices");
      const TemporaryFolder fresh;
      writeCompleteInputs(fresh);
      fresh.write(templateStageFile, writeRecordFile(stage));
      ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0);
      const TemporaryFolder folder;
      writeCompleteInputs(folder);
      folder.write(templateStageFile, writeRecordFile(stage));
      fixtures::ProgramStart broken;
      broken.brokenPipes = {1};
      const ProgramResult run = fixtures::runProgramAs(broken, tool.program, folder.path());
      EXPECT_EQ(run.exitStatus, 0) << run.standardError;
      EXPECT_EQ(run.standardError, "");
      EXPECT_EQ(folder.entries(), fresh.entries());
      EXPECT_EQ(folder.read(tool.result), fresh.read(tool.result));
    }
  }
}
#endif

TEST(Palettegen, ARunReplacesAnEarlierResultWithTheSameBytes) {
  for (const Tool& tool : tools) {
    const TemporaryFolder folder;
    writeCompleteInputs(folder);
    ASSERT_EQ(runProgram(tool.program, folder.path()).exitStatus, 0) << tool.name;
    ByteBuffer firstResult = folder.read(tool.result);

    // The old file is longer than the new result, so writing over it without cutting it off would
    // leave up to 1000 bytes of 0xEE at the end. Equality with the first result also shows that
    // two runs on the same inputs give the same bytes.
    ByteBuffer longerJunk(firstResult.size() + 1000, 0xEE);
    folder.write(tool.result, longerJunk);
    ASSERT_EQ(runProgram(tool.program, folder.path()).exitStatus, 0) << tool.name;
    EXPECT_EQ(folder.read(tool.result), firstResult) << tool.name;
  }
}

TEST(Palettegen, OnlyThePageControllerAndSlots32To215Change) {
  for (const Tool& tool : tools) {
    const TemporaryFolder folder;
    writeCompleteInputs(folder);
    ASSERT_EQ(runProgram(tool.program, folder.path()).exitStatus, 0) << tool.name;
    const ByteBuffer resultBytes = folder.read(tool.result);
    const Stage result = readRecordFile<Stage>(resultBytes, tool.result);
    // Starts from the template as it was before the run and takes over only the characters that
    // may change. If writing this stage gives the result's bytes, nothing else in the whole file
    // differs, including the parts that the comparison by slot further down does not look at.
    Stage patched = readStageIn(folder, templateStageFile);
    const Stage original = patched;

    auto& characters = patched.palette.characters.elements;
    const auto& generated = result.palette.characters.elements;
    ASSERT_EQ(generated.size(), characters.size()) << tool.name;
    characters[1] = generated[1];
    for (std::size_t slot = 32; slot < 216; ++slot) {
      // The marker name belongs to the template, so a slot that still has it was skipped. This
      // covers all 184 slots, those with filler included.
      EXPECT_NE(generated[slot].name, markedSlotName(slot)) << tool.name << ": slot " << slot << " not replaced";
      characters[slot] = generated[slot];
    }
    EXPECT_EQ(writeRecordFile(patched), resultBytes) << tool.name;
    // Adds nothing to the byte comparison except a readable answer: it names the slot that was
    // changed by mistake.
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
      if (slot != 1 && (slot < 32 || slot >= 216)) {
        EXPECT_EQ(generated[slot], original.palette.characters.elements[slot]) << tool.name << ": slot " << slot;
      }
    }
  }
}

// A table row with stage number 12 in world 3, its normal-mode counts 1, 0, 2,
// 0, 0, 1, as it goes through palettegen.
TEST(Palettegen, TheRoadOfOneStage) {
  std::vector<StageRow> rows = example::stageRows();
  StageRow& row = rows[11];
  ASSERT_EQ(row.stageNumber, 12);
  ASSERT_EQ(row.world, 3);
  row.normalName = "\x90X\x82\xCC\x89\x9C";  // "森の奥"
  row.normalNote.clear();
  row.normalCounts = {1, 0, 2, 0, 0, 1};
  // The total is summed after the row was edited, so it contains this stage's 1 + 0 + 2 + 0 + 0 +
  // 1 = 4 next to the counts of the other stages in world 3.
  std::int32_t worldTotal = 0;
  for (const StageRow& r : rows) {
    worldTotal += r.world == 3 ? std::accumulate(r.normalCounts.begin(), r.normalCounts.end(), 0) : 0;
  }
  const TemporaryFolder folder;
  writeCompleteInputs(folder, rows);
  ASSERT_EQ(runProgram(tools[0].program, folder.path()).exitStatus, 0);
  const Stage result = readStageIn(folder, tools[0].result);

  // Worlds 1 and 2 (4 and 5 stages) take slots 32 to 47: stage 12, the third
  // of world 3, gets slot 50.
  const Character& character = result.palette.characters.elements[50];
  EXPECT_EQ(character.name, row.normalName);
  const auto& placement = character.flows[0].commands;
  // Being third on its page gives image column 7 and row 0. The number shown is 100 + 12 = 112,
  // the counts add up to 4, and the conditions look at variables 400 + 12 and 600 + 12.
  EXPECT_EQ(placement[0].payload()->int16At(38), 7);
  EXPECT_EQ(placement[0].payload()->int16At(42), 0);
  EXPECT_EQ(placement[1].payload()->int32At(88), 112);
  EXPECT_EQ(placement[18].payload()->int32At(72), 4);
  EXPECT_EQ(character.flows[13].conditions[0].variable, 412);
  EXPECT_EQ(character.flows[13].conditions[1].variable, 612);
  EXPECT_EQ(character.flows[15].conditions[0].variable, 412);

  // World 3's first page: the controller's flow 9.
  const Flow& firstPage = result.palette.characters.elements[1].flows[9];
  EXPECT_EQ(firstPage.conditions[1].value, 3);
  // The name, two CR LF, "　　　　　被ダメ回数:#C" 412 "_2z.回　　g：#C" 612 "_4z.秒", three CR LF.
  const std::string entry = row.normalName +
                            "\r\n\r\n\x81@\x81@\x81@\x81@\x81@\x94\xED\x83_\x83\x81\x89\xF1\x90\x94:#C412"
                            "_2z.\x89\xF1\x81@\x81@g\x81\x46#C612_4z.\x95\x62\r\n\r\n\r\n";
  // Behind the entries of stages 10 and 11, whose names take 8 bytes each.
  EXPECT_EQ(firstPage.commands[0].payload()->text().substr(2 * (8 + 60), entry.size()), entry);
  const std::string_view marks = firstPage.commands[1].payload()->text();
  // A mark has 17 bytes, 4 for two line breaks, 4 for "o:#S", 3 for the number and 6 for three
  // line breaks, so the third one begins at 34.
  EXPECT_EQ(marks.substr(2 * 17, 17), "\r\n\r\no:#S812\r\n\r\n\r\n");
  // Skips "sW", the digit 3, the 7 bytes of the label and the variable number 333, which is 13
  // bytes. The rest is compared to its end, so nothing may follow the total.
  EXPECT_EQ(firstPage.commands[4].payload()->text().substr(2 + 1 + 7 + 3), "_2z./" + std::to_string(worldTotal));
  EXPECT_EQ(firstPage.commands[7].payload()->int16At(126), 50);
}

// Half of the bytes keep the beginning of the record readable while its end is missing, so reading
// starts normally and then runs out of data.
ByteBuffer truncated(ByteBuffer bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// Changes one record file of the folder.
template <class Record>
std::function<void(const TemporaryFolder&)> editRecord(std::string_view name, std::function<void(Record&)> edit) {
  // The returned function keeps only a view of the name, so the string behind it must live as long
  // as the function does. The callers pass constants of this file, which last for the whole
  // program.
  return [=](const TemporaryFolder& folder) {
    Record record = readRecordFile<Record>(folder.read(name), std::string(name));
    edit(record);
    folder.write(name, writeRecordFile(record));
  };
}

TEST(Palettegen, AFailureIsOneMessageNamingTheFileAndChangesNothing) {
  struct Case {
    std::string what;
    std::function<void(const TemporaryFolder&)> spoil;
    int exitStatus;
    std::string messageStart;  // "<result>" stands for the tool's result file
  };
  // The expected statuses separate three kinds of failure: 66 for an input that is not there, 65
  // for one whose contents cannot be used, and 73 for a result that cannot be written.
  std::vector<Case> cases;
  for (const std::string& name : requiredFiles) {
    cases.push_back({"missing " + name, [name](const TemporaryFolder& f) { std::filesystem::remove(f.pathOf(name)); },
                     66, name + ": "});
  }
  const std::string& stageFile = templateStageFile;
  const std::string& tableFile = stageTableFile;
  const std::vector<Case> others = {
      {"truncated template stage", [=](const TemporaryFolder& f) { f.write(stageFile, truncated(f.read(stageFile))); },
       65, stageFile + ": "},
      {"truncated first page",
       [=](const TemporaryFolder& f) { f.write(firstPageFile, truncated(f.read(firstPageFile))); }, 65,
       firstPageFile + ": "},
      {"page controller without flow 102",
       editRecord<Stage>(stageFile, [](Stage& s) { s.palette.characters.elements[1].flows.resize(102); }), 65,
       stageFile + ": "},
      {"first page without command 9", editRecord<Flow>(firstPageFile, [](Flow& flow) { flow.commands.resize(9); }), 65,
       firstPageFile + ": "},
      {"world with three stages",
       [=](const TemporaryFolder& f) {
         std::vector<StageRow> rows = example::stageRows();
         // World 1 has four stages in the example table. Without its first row three remain, one
         // short of a full first page.
         rows.erase(rows.begin());
         f.write(tableFile, bytesOf(example::stageInfoCsv(rows)));
       },
       65, tableFile + ": "},
      {"result path is a folder",
       [](const TemporaryFolder& f) {
         // The case does not know which tool is being run, so it turns the result paths of both
         // into folders. For the tool whose earlier result was never written, remove finds nothing
         // and just returns false.
         for (const Tool& tool : tools) {
           std::filesystem::remove(f.pathOf(tool.result));
           std::filesystem::create_directory(f.pathOf(tool.result));
         }
       },
       73, "<result>: "},
  };
  cases.insert(cases.end(), others.begin(), others.end());

  const ByteBuffer earlierResult = bytesOf("an earlier result");
  for (const Tool& tool : tools) {
    for (const Case& c : cases) {
      const std::string what = std::string(tool.name) + ", " + c.what;
      const TemporaryFolder folder;
      writeCompleteInputs(folder);
      // The earlier result is written before the spoiling, because one case replaces it with a
      // folder.
      folder.write(tool.result, earlierResult);
      c.spoil(folder);
      // Taken after the spoiling and before the run, so the later comparison shows just what the
      // program itself added or removed.
      const std::vector<std::string> entriesBefore = folder.entries();
      const bool resultIsAFile = std::filesystem::is_regular_file(folder.pathOf(tool.result));

      const ProgramResult run = runProgram(tool.program, folder.path());

      EXPECT_EQ(run.exitStatus, c.exitStatus) << what << ": " << run.standardError;
      const std::string start =
          c.messageStart.rfind("<result>", 0) == 0 ? tool.result + c.messageStart.substr(8) : c.messageStart;
      expectOneMessageStartingWith(run.standardError, start, what);
      EXPECT_EQ(run.standardOutput, "") << what;
      EXPECT_EQ(folder.entries(), entriesBefore) << what;
      if (resultIsAFile) {
        EXPECT_EQ(folder.read(tool.result), earlierResult) << what;
      }
    }
  }
}

}  // namespace
}  // namespace stagegen
