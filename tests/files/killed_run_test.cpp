// Runs killed at any moment of their write: the result is the earlier one or
// the new one, whole, and once the next run is done no temporary file is
// left, whether the killed run wrote through an unnamed or a named temporary.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "files/stale_temporaries.hpp"
#include "slow_result.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

#ifndef _WIN32
#include <csignal>
#endif

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::ChildProcess;
using fixtures::TemporaryFolder;

const ByteBuffer earlierResult = bytesOf("the result of an earlier run");
constexpr std::size_t chunks = 24;  // 1.5 MiB, one chunk every 10 ms

// The temporary files beside "結果.dat"; fails the test on any other entry.
std::vector<std::string> temporariesIn(const TemporaryFolder& folder) {
  std::vector<std::string> temporaries;
  for (const std::string& name : folder.entries()) {
    if (temporaryOwnerOf(folder.pathOf("結果.dat"), folder.pathOf(name))) {
      temporaries.push_back(name);
    } else {
      EXPECT_EQ(name, "結果.dat");
    }
  }
  return temporaries;
}

void sleepFor(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

int runToTheEnd(const TemporaryFolder& folder, const char* way) {
  ChildProcess run(SLOW_WRITER, {way, "1", "0"}, folder.path());
  return run.wait();
}

class KilledRun : public ::testing::TestWithParam<const char*> {};

TEST_P(KilledRun, LeavesAWholeResultAndTheNextRunLeavesNoTemporaryFile) {
  const char* const way = GetParam();
  int leftTemporaries = 0;
  // From before the write begins to after it has ended.
  for (const int killAfter : {0, 2, 20, 60, 120, 200, 400, 1500}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " ms");
    const TemporaryFolder folder;
    folder.write("結果.dat", earlierResult);
    {
      ChildProcess run(SLOW_WRITER, {way, std::to_string(chunks), "10"}, folder.path());
      sleepFor(killAfter);
      run.kill();
      (void)run.wait();
    }
    const ByteBuffer result = folder.read("結果.dat");
    EXPECT_TRUE(result == earlierResult || result == expectedSlowResult(chunks)) << result.size() << " bytes";
    leftTemporaries += static_cast<int>(temporariesIn(folder).size());

    EXPECT_EQ(runToTheEnd(folder, way), 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
    EXPECT_EQ(folder.read("結果.dat"), expectedSlowResult(1));
  }
#if defined(__linux__)
  // A named temporary file is there for most of the write, so some kills
  // met one, and the next runs removed them; an unnamed one never shows.
  if (std::string(way) == "named") {
    EXPECT_GT(leftTemporaries, 0);
  } else {
    EXPECT_EQ(leftTemporaries, 0);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, KilledRun, ::testing::Values("unnamed", "named"),
                         [](const ::testing::TestParamInfo<const char*>& way) { return std::string(way.param); });

#ifndef _WIN32
// Waits until the run's named temporary file exists.
bool temporaryAppears(const TemporaryFolder& folder) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (!temporariesIn(folder).empty()) {
      return true;
    }
    sleepFor(2);
  }
  return false;
}

TEST(InterruptedRun, RemovesItsTemporaryFileAndEndsByTheSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    const TemporaryFolder folder;
    folder.write("結果.dat", earlierResult);
    ChildProcess run(SLOW_WRITER, {"named", std::to_string(chunks), "20"}, folder.path());
    ASSERT_TRUE(temporaryAppears(folder));
    ::kill(static_cast<pid_t>(run.id()), signal);
    EXPECT_EQ(run.wait(), 128 + signal);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
    EXPECT_EQ(folder.read("結果.dat"), earlierResult);
  }
}
#endif

}  // namespace
}  // namespace stagegen
