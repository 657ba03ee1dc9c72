// A template stage that another program changes while a run uses it. Where
// the run maps it (POSIX), every change between the moment it is opened and
// the moment its bytes are in the result ends the run with status 66 and one
// message, the earlier result kept, also one that leaves the stage's size and
// write time as they were or that gives it fewer characters than were
// checked; where it is read whole first (Windows), a change after the read
// touches nothing. A change after the bytes are in the result, or a new file
// renamed into its place, leaves a run that writes the right result. Each
// with the example's template, which the run carries as its bytes, and with
// one not canonical behind its characters, which it writes as a record read
// again from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "codec/record_file.hpp"
#include "example_game.hpp"
#include "palette/palette_files.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::ProgramResult;
using fixtures::redirectedOutputOf;
using fixtures::runProgram;
using fixtures::TemporaryFolder;

const ByteBuffer earlierResult = fixtures::bytesOf("the result of an earlier run");

struct Tool {
  const char* name;    // as changing_input takes it
  const char* result;  // the file it writes
};
const Tool tools[] = {{"palette", "Quilldor-1(生成結果).stg4_1010"}, {"dump", "dump.json"}};

#ifdef _WIN32
constexpr bool templateMapped = false;
#else
constexpr bool templateMapped = true;
#endif

const char* const changes[] = {"shortenTail", "shortenHalf", "lengthen",   "regrow",
                               "overwrite",   "rewriteSame", "smallStage", "hiddenOverwrite"};

// The template stage of a test: none, the example's own.
struct Template {
  const char* what;
  ByteBuffer (*bytes)();
};

// A numbered character's name whose count is not the written one: a zero in
// place of its last byte.
ByteBuffer notCanonicalBehindTheCharacters() {
  Stage stage = example::templateStage();
  NumberedCharacter numbered;
  numbered.record.name = "NUMBEREDNAME";
  stage.numberedCharacters = {1, {numbered}};
  ByteBuffer bytes = writeRecordFile(stage);
  const std::string_view name = "NUMBEREDNAME";
  const auto found = std::search(bytes.begin(), bytes.end(), name.begin(), name.end(),
                                 [](Byte a, char b) { return a == static_cast<Byte>(b); });
  *(found + static_cast<std::ptrdiff_t>(name.size()) - 1) = 0;
  return bytes;
}

const Template templates[] = {{"the example's template", nullptr},
                              {"a template not canonical behind its characters", notCanonicalBehindTheCharacters}};

// An example game folder with an earlier result. The files' times are left
// to age past the system clock's tick, which may be as coarse as a few
// milliseconds, so that a change made a moment later shows in them.
void writeFolder(const TemporaryFolder& folder, const Tool& tool, const Template& stage) {
  example::writeExampleGameFolder(folder.path());
  if (stage.bytes != nullptr) {
    folder.write(palette_files::templateStage, stage.bytes());
  }
  folder.write(tool.result, earlierResult);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

ProgramResult runChanging(const TemporaryFolder& folder, const Tool& tool, const std::string& moment,
                          const std::string& change) {
  return runProgram(CHANGING_INPUT, folder.path(), {tool.name, moment, change});
}

// What the run writes when nothing changes.
ByteBuffer rightResult(const Tool& tool, const Template& stage) {
  const TemporaryFolder folder;
  writeFolder(folder, tool, stage);
  const ProgramResult run = runChanging(folder, tool, "beforeWriting", "none");
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return folder.read(tool.result);
}

TEST(ChangingInput, AChangeBeforeTheTemplateIsInTheResultEndsTheRunAndKeepsTheEarlierResult) {
  for (const Template& stage : templates) {
    for (const Tool& tool : tools) {
      const ByteBuffer expected = templateMapped ? ByteBuffer() : rightResult(tool, stage);
      for (const char* moment : {"beforeWriting", "afterFirstChunk"}) {
        for (const char* change : changes) {
          SCOPED_TRACE(std::string(stage.what) + ", " + tool.name + ", " + moment + ", " + change);
          const TemporaryFolder folder;
          writeFolder(folder, tool, stage);
          const std::vector<std::string> entries = folder.entries();
          const ProgramResult run = runChanging(folder, tool, moment, change);
          if (!templateMapped) {
            EXPECT_EQ(run.exitStatus, 0) << run.standardError;
            EXPECT_EQ(folder.read(tool.result), expected);
            continue;
          }
          EXPECT_EQ(run.exitStatus, 66);
          EXPECT_EQ(
              run.standardError,
              redirectedOutputOf(std::string(palette_files::templateStage) +
                                 ": 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。\n"));
          EXPECT_EQ(folder.read(tool.result), earlierResult);
          std::vector<std::string> left = folder.entries();
          // The hard link that a change made.
          std::erase(left, "link.tmp");
          EXPECT_EQ(left, entries);
        }
      }
    }
  }
}

// set's result is its input: a change in place while its bytes go into the
// result ends the run, and the file is as the change left it, not as set
// would have.
TEST(ChangingInput, AChangeOfTheFileThatSetChangesEndsTheRun) {
  if (!templateMapped) {
    GTEST_SKIP() << "the file is read whole first";
  }
  const Tool set{"set", palette_files::templateStage.data()};
  for (const char* change : {"overwrite", "hiddenOverwrite", "shortenTail"}) {
    SCOPED_TRACE(change);
    const TemporaryFolder folder;
    example::writeExampleGameFolder(folder.path());
    const ByteBuffer before = folder.read(palette_files::templateStage);
    const ProgramResult run = runChanging(folder, set, "afterFirstChunk", change);
    EXPECT_EQ(run.exitStatus, 66);
    EXPECT_EQ(run.standardError,
              redirectedOutputOf(std::string(palette_files::templateStage) +
                                 ": 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。\n"));
    const ByteBuffer after = folder.read(palette_files::templateStage);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.size(), std::string(change) == "shortenTail" ? before.size() - 10 : before.size());
  }
}

TEST(ChangingInput, AChangeAfterTheTemplateIsInTheResultOrARenameIntoItsPlaceLeavesTheRightResult) {
  for (const Template& stage : templates) {
    for (const Tool& tool : tools) {
      const ByteBuffer expected = rightResult(tool, stage);
      const auto expectRightResult = [&](const char* moment, const char* change) {
        SCOPED_TRACE(std::string(stage.what) + ", " + tool.name + ", " + moment + ", " + change);
        const TemporaryFolder folder;
        writeFolder(folder, tool, stage);
        const ProgramResult run = runChanging(folder, tool, moment, change);
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_EQ(folder.read(tool.result), expected);
      };
      for (const char* change : changes) {
        expectRightResult("beforePublishing", change);
      }
      for (const char* moment : {"beforeWriting", "afterFirstChunk", "beforePublishing"}) {
        expectRightResult(moment, "rename");
      }
    }
  }
}

}  // namespace
}  // namespace stagegen
