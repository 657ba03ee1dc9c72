/*
 * Runs a small made-up tool through runTool and checks its exit status, its two output streams,
 * whether its job ran and whether it waited for a key. runWith supplies a job that writes five
 * bytes or fails and a console window made of two callbacks, captures the streams around the call
 * and returns an Outcome. The tests compare that with tables of cases. Only the last test asks for
 * the real console window.
 */
#include "host/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console.hpp"
#include "host/host_file.hpp"
#include "host/tool_error.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::TemporaryFolder;

// What one run left behind. The two flags are set from inside the callbacks, so they stay false
// when runTool does not call them.
struct Outcome {
  int status = -1;
  bool jobRan = false;
  bool waited = false;
  std::string standardOutput;
  std::string standardError;
};

// Runs a tool whose job writes "結果.dat" (or fails) in `folder`, with the
// console window's answer given, and records what happened.
Outcome runWith(const TemporaryFolder& folder, std::vector<const char*> arguments, bool windowOfItsOwn,
                bool jobFails) {
  const std::u8string resultPath = folder.pathOf("結果.dat").u8string();
  // Copies the UTF-8 bytes unchanged from char8_t to char; nothing is converted.
  const std::string result(resultPath.begin(), resultPath.end());
  const ToolDescription tool{"sometool", "1.2.3", "ヘルプの 1 行目\nヘルプの 2 行目\n", result};
  Outcome outcome;
  // The first callback answers whether the window belongs to this process alone. The second stands
  // in for the wait and only records it, so no test blocks on a key.
  const ConsoleWindow window{[windowOfItsOwn] { return windowOfItsOwn; }, [&outcome] { outcome.waited = true; }};
  // GoogleTest holds one capture per stream at a time, so both are fetched again before the next
  // run starts.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  outcome.status = runTool(
      tool, arguments,
      [&] {
        // Set before the failure, so that a failing job counts as run too.
        outcome.jobRan = true;
        if (jobFails) {
          throw ToolError(ExitStatus::missingInput, "デフォルト.cha: 入力ファイルが見つかりません。");
        }
        // These five bytes are the size that the success message of an own window reports.
        folder.write("結果.dat", bytesOf("12345"));
      },
      window);
  outcome.standardOutput = testing::internal::GetCapturedStdout();
  outcome.standardError = testing::internal::GetCapturedStderr();
  return outcome;
}

// Captured streams are read back in text mode, so a line ends in "\n" here.
std::string shown(const std::string& utf8Text) { return redirectedConsoleBytes(utf8Text); }

TEST(RunTool, AWindowOfItsOwnShowsTheResultAndWaitsForAKey) {
  struct Case {
    const char* what;
    bool windowOfItsOwn;
    bool jobFails;
    int status;
    std::string standardOutput;
    std::string standardError;
  };
  const std::string prompt = "何かキーを押すとこのウィンドウを閉じます。\n";
  const std::string failure = "デフォルト.cha: 入力ファイルが見つかりません。\n";
  // A shared console stays silent on success. With a window of its own the prompt goes to standard
  // output even when the job fails, while the failure itself goes to standard error. The 66 is the
  // status of the missingInput error that the job throws.
  const Case cases[] = {
      {"shared console, success", false, false, 0, "", ""},
      {"shared console, failure", false, true, 66, "", failure},
      {"own window, success", true, false, 0, "結果.dat を書き込みました（5 バイト）。\n" + prompt, ""},
      {"own window, failure", true, true, 66, prompt, failure},
  };
  for (const Case& test : cases) {
    const TemporaryFolder folder;
    const Outcome outcome = runWith(folder, {}, test.windowOfItsOwn, test.jobFails);
    EXPECT_EQ(outcome.status, test.status) << test.what;
    EXPECT_TRUE(outcome.jobRan) << test.what;
    EXPECT_EQ(outcome.waited, test.windowOfItsOwn) << test.what;
    EXPECT_EQ(outcome.standardOutput, shown(test.standardOutput)) << test.what;
    EXPECT_EQ(outcome.standardError, shown(test.standardError)) << test.what;
  }
}

TEST(RunTool, VersionAndHelpAnswerWithoutRunningTheJob) {
  struct Case {
    const char* argument;
    std::string standardOutput;
  };
  const Case cases[] = {
      {"--version", "sometool 1.2.3\n"},
      {"--help", "ヘルプの 1 行目\nヘルプの 2 行目\n"},
      {"/?", "ヘルプの 1 行目\nヘルプの 2 行目\n"},
  };
  for (const Case& test : cases) {
    for (const bool windowOfItsOwn : {false, true}) {
      const TemporaryFolder folder;
      // The second argument shows that the first one alone decides. Even in a window of its own
      // the tool answers and ends without waiting.
      const Outcome outcome = runWith(folder, {test.argument, "ignored"}, windowOfItsOwn, false);
      EXPECT_EQ(outcome.status, 0) << test.argument;
      EXPECT_FALSE(outcome.jobRan) << test.argument;
      EXPECT_FALSE(outcome.waited) << test.argument;
      EXPECT_EQ(outcome.standardOutput, shown(test.standardOutput)) << test.argument;
      EXPECT_EQ(outcome.standardError, "") << test.argument;
      EXPECT_TRUE(folder.entries().empty()) << test.argument;
    }
  }
}

TEST(RunTool, OtherArgumentsAreIgnored) {
  // Near misses that must run the job: another case, a value attached, an empty argument, and
  // "--version" in second place.
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"x"}, {"-v"}, {"--Version"}, {"ignored", "--version"}, {"--help=x"}, {""}}) {
    const TemporaryFolder folder;
    const Outcome outcome = runWith(folder, arguments, false, false);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.jobRan);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(folder.read("結果.dat"), bytesOf("12345"));
  }
}

TEST(RunTool, TheHostConsoleIsNeverAWindowOfItsOwnWhenOutputIsRedirected) {
  // Test runs have their output redirected (CTest reads it), as have the
  // tools in a script or under Wine in CI.
  EXPECT_FALSE(hostConsoleWindow().belongsToThisProcessAlone());
}

}  // namespace
}  // namespace stagegen
