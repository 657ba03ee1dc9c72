// A template stage that another program changes while a run uses it. Where
// the run maps it (POSIX), every change between the moment it is opened and
// the moment its bytes are in the result ends the run with status 66 and one
// message, the earlier result kept; where it is read whole first (Windows),
// a change after the read touches nothing. A change after the bytes are in
// the result, or a new file renamed into its place, leaves a run that writes
// the right result.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

const char* const changes[] = {"shortenTail", "shortenHalf", "lengthen", "regrow", "overwrite", "rewriteSame"};

// An example game folder with an earlier result. The files' times are left
// to age past the system clock's tick, which may be as coarse as a few
// milliseconds, so that a change made a moment later shows in them.
void writeFolder(const TemporaryFolder& folder, const Tool& tool) {
  example::writeExampleGameFolder(folder.path());
  folder.write(tool.result, earlierResult);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

ProgramResult runChanging(const TemporaryFolder& folder, const Tool& tool, const std::string& moment,
                          const std::string& change) {
  return runProgram(CHANGING_INPUT, folder.path(), {tool.name, moment, change});
}

// What the run writes when nothing changes.
ByteBuffer rightResult(const Tool& tool) {
  const TemporaryFolder folder;
  writeFolder(folder, tool);
  const ProgramResult run = runChanging(folder, tool, "beforeWriting", "none");
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return folder.read(tool.result);
}

TEST(ChangingInput, AChangeBeforeTheTemplateIsInTheResultEndsTheRunAndKeepsTheEarlierResult) {
  for (const Tool& tool : tools) {
    const ByteBuffer expected = templateMapped ? ByteBuffer() : rightResult(tool);
    for (const char* moment : {"beforeWriting", "afterFirstChunk"}) {
      for (const char* change : changes) {
        SCOPED_TRACE(std::string(tool.name) + ", " + moment + ", " + change);
        const TemporaryFolder folder;
        writeFolder(folder, tool);
        const std::vector<std::string> entries = folder.entries();
        const ProgramResult run = runChanging(folder, tool, moment, change);
        if (!templateMapped) {
          EXPECT_EQ(run.exitStatus, 0) << run.standardError;
          EXPECT_EQ(folder.read(tool.result), expected);
          continue;
        }
        EXPECT_EQ(run.exitStatus, 66);
        EXPECT_EQ(run.standardError,
                  redirectedOutputOf(std::string(palette_files::templateStage) +
                                     ": 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。\n"));
        EXPECT_EQ(folder.read(tool.result), earlierResult);
        EXPECT_EQ(folder.entries(), entries);
      }
    }
  }
}

TEST(ChangingInput, AChangeAfterTheTemplateIsInTheResultOrARenameIntoItsPlaceLeavesTheRightResult) {
  for (const Tool& tool : tools) {
    const ByteBuffer expected = rightResult(tool);
    const auto expectRightResult = [&](const char* moment, const char* change) {
      SCOPED_TRACE(std::string(tool.name) + ", " + moment + ", " + change);
      const TemporaryFolder folder;
      writeFolder(folder, tool);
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

}  // namespace
}  // namespace stagegen
