// stagedoc started with a standard stream closed: no file that it opens
// takes the stream's place.
#include <gtest/gtest.h>

#include <string>

#include "example_game.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

TEST(StagedocStreams, AClosedStandardStreamNeverBecomesAFile) {
  const TemporaryFolder fresh;
  example::writeExampleGameFolder(fresh.path());
  const std::vector<std::string> dump = {"dump", "Quilldor-1(生成用).stg4_1010", "-o", "stage.json"};
  // This run with all streams open gives the reference, so the test stops here if it fails.
  ASSERT_EQ(fixtures::runProgram(STAGEDOC, fresh.path(), dump).exitStatus, 0);
  for (const int stream : {0, 1, 2}) {
    SCOPED_TRACE("stream " + std::to_string(stream) + " closed");
    const TemporaryFolder folder;
    example::writeExampleGameFolder(folder.path());
    // POSIX gives a newly opened file the lowest free descriptor: with stream 1 closed, the next
    // file opened could become standard output and receive printed text. Equal entries and an
    // equal stage.json rule that out.
    const fixtures::ProgramResult run = fixtures::runProgramWithClosedStreams({stream}, STAGEDOC, folder.path(), dump);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(folder.entries(), fresh.entries());
    EXPECT_EQ(folder.read("stage.json"), fresh.read("stage.json"));
  }
}

}  // namespace
}  // namespace stagegen
