/*
 * Checks how a temporary file's name ties it to one result and one process, and which such files a
 * cleanup removes. The first test reads owners out of handwritten names, then out of one built by
 * temporaryPathBeside, so that building and reading must agree. The second uses such built names
 * for an ended, a running and the current process, cleans up once and compares the whole folder.
 */
#include "files/stale_temporaries.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "child_process.hpp"
#include "files/host_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::ChildProcess;
using fixtures::TemporaryFolder;

TEST(StaleTemporaries, OnlyTheTemporaryNamesOfTheResultNameAProcess) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> owner;
  };
  // 4294967295 is the largest value a 32-bit owner holds; 4294967296, one more, must give no owner
  // rather than wrap to 0.
  const Case cases[] = {
      {"結果.dat.1234-0.tmp", 1234},
      {"結果.dat.4294967295-99.tmp", 4294967295U},
      {"結果.dat.1-0.tmp", 1},
      {"結果.dat.4294967296-0.tmp", std::nullopt},  // no process id
      {"結果.dat.1234.tmp", std::nullopt},
      {"結果.dat.1234-.tmp", std::nullopt},
      {"結果.dat.-0.tmp", std::nullopt},
      {"結果.dat.12x4-0.tmp", std::nullopt},
      {"結果.dat.1234-0.tmp.bak", std::nullopt},
      {"結果.dat.1234-0.TMP", std::nullopt},
      {"結果.dat.1234-0", std::nullopt},
      {"結果.dat", std::nullopt},
      {"結果.dat.", std::nullopt},
      {"別の結果.dat.1234-0.tmp", std::nullopt},
      {"結果.da.1234-0.tmp", std::nullopt},
  };
  // The result has a folder and the names below have none, so the match rests on the file name
  // alone.
  const std::filesystem::path result = hostPath("フォルダー/結果.dat");
  for (const Case& test : cases) {
    EXPECT_EQ(temporaryOwnerOf(result, hostPath(test.name)), test.owner) << test.name;
  }
  EXPECT_EQ(temporaryOwnerOf(result, temporaryPathBeside(result, 77, 3)), 77U);
}

TEST(StaleTemporaries, OnlyThoseOfEndedProcessesAreRemoved) {
  const TemporaryFolder folder;
  const TemporaryFolder elsewhere;
  const std::filesystem::path result = folder.pathOf("結果.dat");
  // A process that has ended, and one that still runs (writing slowly elsewhere).
  std::uint32_t ended = 0;
  {
    ChildProcess run(SLOW_WRITER, {"named", "1", "0"}, elsewhere.path());
    ended = run.id();
    ASSERT_EQ(run.wait(), 0);
  }
  // The pause of 60000 ms follows its single chunk and keeps this process alive through the
  // cleanup; its own files stay out of the compared folder.
  ChildProcess running(SLOW_WRITER, {"named", "1", "60000"}, elsewhere.path());
  // An ended process's id can be given to a new one, and its files would then count as in use.
  ASSERT_FALSE(processIsRunning(ended));
  ASSERT_TRUE(processIsRunning(running.id()));
  ASSERT_TRUE(processIsRunning(currentProcessId()));

  folder.write("結果.dat", bytesOf("result"));
  const auto write = [&folder](const std::filesystem::path& path) { folder.write(displayName(path), bytesOf("x")); };
  write(temporaryPathBeside(result, ended, 0));
  write(temporaryPathBeside(result, ended, 1));
  write(temporaryPathBeside(result, running.id(), 0));
  write(temporaryPathBeside(result, currentProcessId(), 0));
  write(temporaryPathBeside(folder.pathOf("別の結果.dat"), ended, 0));
  folder.write("結果.dat.tmp", bytesOf("x"));
  std::filesystem::create_directory(temporaryPathBeside(result, ended, 2));

  removeStaleTemporaries(result);

  std::vector<std::string> kept = {
      "結果.dat",
      displayName(temporaryPathBeside(result, running.id(), 0)),
      displayName(temporaryPathBeside(result, currentProcessId(), 0)),
      displayName(temporaryPathBeside(folder.pathOf("別の結果.dat"), ended, 0)),
      "結果.dat.tmp",
      displayName(temporaryPathBeside(result, ended, 2)),  // a folder, not a file of ours
  };
  // The process ids within the names change their order from run to run, and vectors compare
  // element by element.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folder.entries(), kept);
}

}  // namespace
}  // namespace stagegen
