/*
 * Checks how runTool treats its arguments, its job's outcome and the console window. Most tests go
 * through runWith, which calls runTool inside the test process with a small job, a scripted answer
 * to whether the window is the tool's own, and both output streams captured, and returns what
 * happened as an Outcome. The tests then compare status, streams, folder and key wait with exact
 * expectations, converted by shown to the bytes of a redirected stream. As runTool can change the
 * current folder, which the whole process shares, CurrentFolderKept puts it back after each run.
 */
#include "console/run_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/tool_error.hpp"
#include "console/console.hpp"
#include "files/host_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::TemporaryFolder;

// The flags stay false and jobFolder stays empty when runTool ends without starting the job, which
// is how a test tells a refused argument from a job that failed.
struct Outcome {
  int status = -1;
  bool jobRan = false;
  bool waited = false;
  std::filesystem::path jobFolder;
  std::string standardOutput;
  std::string standardError;
};

const std::string help = "ヘルプの 1 行目\nヘルプの 2 行目\n";
// In a window of its own this line comes last on standard output, just before the wait for a key.
const std::string prompt = "何かキーを押すとこのウィンドウを閉じます。\n";

// In C++20 u8string() gives char8_t text, which does not convert to std::string, so it is copied
// unit by unit. On Windows path.string() would give the native narrow encoding instead of UTF-8.
std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The current folder, put back after a test that lets runTool change it.
class CurrentFolderKept {
 public:
  CurrentFolderKept() : folder_(std::filesystem::current_path()) {}
  // Runs on every way out of the scope, a thrown exception included, so a later test does not
  // start in a folder that may be gone.
  ~CurrentFolderKept() { std::filesystem::current_path(folder_); }
  // A copy would set the current folder a second time, at the end of its own life.
  CurrentFolderKept(const CurrentFolderKept&) = delete;
  CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;

 private:
  std::filesystem::path folder_;
};

// Runs a tool whose job writes "結果.dat" in the current folder (or throws
// `failure`), with the console window's answer given, and records what
// happened.
Outcome runWith(const std::vector<std::string>& arguments, bool windowOfItsOwn,
                const std::optional<ToolError>& failure = std::nullopt) {
  // Lives until the return, so the caller is back in its own folder when it looks at the outcome;
  // the job's folder is therefore recorded from inside the job.
  const CurrentFolderKept kept;
  const ToolDescription tool{"sometool", "1.2.3", help, "結果.dat"};
  Outcome outcome;
  // The first function answers whether the window is the tool's own; the second stands in for the
  // wait for a key and only notes that it was asked for, so no test blocks.
  const ConsoleWindow window{[windowOfItsOwn] { return windowOfItsOwn; }, [&outcome] { outcome.waited = true; }};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  outcome.status = runTool(
      tool, arguments,
      [&] {
        // Set before the possible throw, so a job that fails still counts as run.
        outcome.jobRan = true;
        outcome.jobFolder = std::filesystem::current_path();
        if (failure) {
          throw *failure;
        }
        // Five bytes, the size that the success message in a window of its own must report as "5
        // バイト".
        const Byte result[] = {'1', '2', '3', '4', '5'};
        replaceFileAtomically(hostPath("結果.dat"), [&result](const ByteSink& write) { write(result); });
      },
      window);
  // Reading a captured stream also ends its capture. GoogleTest allows one capture per stream at a
  // time, so both must end here before the next runWith.
  outcome.standardOutput = testing::internal::GetCapturedStdout();
  outcome.standardError = testing::internal::GetCapturedStderr();
  return outcome;
}

// Captured streams are read back in text mode, so a line ends in "\n" here.
std::string shown(const std::string& utf8Text) { return redirectedConsoleBytes(utf8Text); }

TEST(ConsoleWindow, OnlyAShownWindowOfOneProcessWithEveryStreamOnItIsItsOwn) {
  struct Case {
    const char* what;
    ConsoleState state;
    bool itsOwn;
  };
  // The state lists whether the window is shown, the number of processes on the console, then
  // whether input, output and error are on it. Except for the detached case, each refused state
  // differs from the first in a single value, so each condition is seen to matter alone.
  const Case cases[] = {
      {"started from Explorer", {true, 1, true, true, true}, true},
      {"started without a window (a task, CREATE_NO_WINDOW) or hidden", {false, 1, true, true, true}, false},
      {"no console at all (detached)", {false, 0, false, false, false}, false},
      {"a console shared with cmd or PowerShell", {true, 2, true, true, true}, false},
      {"standard input redirected", {true, 1, false, true, true}, false},
      {"standard output redirected", {true, 1, true, false, true}, false},
      {"standard error redirected", {true, 1, true, true, false}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(isWindowOfItsOwn(test.state), test.itsOwn) << test.what;
  }
}

TEST(RunTool, AWindowOfItsOwnShowsTheFolderTheResultAndWaitsForAKey) {
  struct Case {
    const char* what;
    bool windowOfItsOwn;
    bool jobFails;
    int status;
    std::string standardOutput;  // behind the folder's line, in a window of its own
    std::string standardError;
  };
  // The error goes to standard error with or without a window of its own; the folder, the advice
  // and the prompt go to standard output, so a script sees the bare message.
  const std::string failure = "デフォルト.cha: 入力ファイルが見つかりません。\n";
  const std::string advice =
      "メッセージに示されたファイルを、上のフォルダーに正しい名前で置いてから、もう一度実行してください。\n";
  const Case cases[] = {
      {"shared console, success", false, false, 0, "", ""},
      {"shared console, failure", false, true, 66, "", failure},
      {"own window, success", true, false, 0, "結果.dat を書き込みました（5 バイト）。\n" + prompt, ""},
      {"own window, failure", true, true, 66, advice + prompt, failure},
  };
  for (const Case& test : cases) {
    const TemporaryFolder folder;
    const Outcome outcome = runWith(
        {utf8Of(folder.path())}, test.windowOfItsOwn,
        test.jobFails
            ? std::optional<ToolError>(ToolError(
                  ExitStatus::missingInput, "デフォルト.cha: 入力ファイルが見つかりません。", ErrorKind::missingFile))
            : std::nullopt);
    // The folder is shown with links resolved, which can differ from folder.path() when the
    // temporary folder lies behind a symbolic link.
    const std::string folderLine =
        test.windowOfItsOwn ? "フォルダー: " + utf8Of(std::filesystem::canonical(folder.path())) + "\n" : "";
    EXPECT_EQ(outcome.status, test.status) << test.what;
    EXPECT_TRUE(outcome.jobRan) << test.what;
    EXPECT_EQ(outcome.waited, test.windowOfItsOwn) << test.what;
    EXPECT_EQ(outcome.standardOutput, shown(folderLine + test.standardOutput)) << test.what;
    EXPECT_EQ(outcome.standardError, shown(test.standardError)) << test.what;
  }
}

TEST(RunTool, AFailureInAWindowOfItsOwnSaysWhatToDoByItsKind) {
  struct Case {
    ExitStatus status;
    ErrorKind kind;
    const char* advice;  // the start of the line of advice
  };
  // The kind decides before the status: cannotWrite gives three different lines for fileInUse,
  // diskFull and byStatus. With byStatus the status alone picks the advice, as its three cases
  // show.
  const Case cases[] = {
      {ExitStatus::malformedInput, ErrorKind::tableEntry, "メッセージに示された箇所（「ステージ情報.csv:2:5:」なら"},
      {ExitStatus::malformedInput, ErrorKind::damagedFile, "ファイルが壊れているか、別の形式です。"},
      {ExitStatus::malformedInput, ErrorKind::incompleteTemplate, "テンプレートに生成に必要なものがありません。"},
      {ExitStatus::cannotWrite, ErrorKind::fileInUse,
       "ファイルを開いているプログラム（ステージエディターなど）を閉じて"},
      {ExitStatus::missingInput, ErrorKind::missingFile, "メッセージに示されたファイルを、上のフォルダーに"},
      {ExitStatus::cannotWrite, ErrorKind::diskFull, "ディスクの空きを増やして"},
      {ExitStatus::missingInput, ErrorKind::byStatus, "ファイルをほかのプログラムが開いたままでないか"},
      {ExitStatus::cannotWrite, ErrorKind::byStatus, "結果ファイルが読み取り専用でないか"},
      {ExitStatus::internalError, ErrorKind::byStatus, "ほかのプログラムを閉じて"},
  };
  for (const Case& test : cases) {
    const TemporaryFolder folder;
    const Outcome outcome =
        runWith({utf8Of(folder.path())}, true, ToolError(test.status, "何か.dat: 失敗しました。", test.kind));
    EXPECT_EQ(outcome.status, static_cast<int>(test.status)) << test.advice;
    const std::string folderLine = "フォルダー: " + utf8Of(std::filesystem::canonical(folder.path())) + "\n";
    const std::string expectedStart = shown(folderLine + test.advice);
    // Only the start of the advice is compared. substr stops at the end of a shorter output, so
    // missing text fails the comparison instead of throwing.
    EXPECT_EQ(outcome.standardOutput.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(outcome.standardOutput.ends_with(shown("。\n" + prompt))) << outcome.standardOutput;
    // One line of advice between the folder and the prompt.
    EXPECT_EQ(std::count(outcome.standardOutput.begin(), outcome.standardOutput.end(), '\n'), 3) << test.advice;
  }
}

TEST(RunTool, VersionAndHelpAnswerWithoutRunningTheJob) {
  struct Case {
    const char* argument;
    std::string standardOutput;
  };
  const Case cases[] = {
      {"--version", "sometool 1.2.3\n"},
      {"--help", help},
      {"/?", help},
      {"-h", help},
      {"-?", help},
      {"/h", help},
      {"/H", help},
  };
  for (const Case& test : cases) {
    for (const bool windowOfItsOwn : {false, true}) {
      const TemporaryFolder folder;
      // The second argument names nothing that exists, yet the status is 0: a first argument
      // asking for version or help is answered before the rest is looked at.
      const Outcome outcome = runWith({test.argument, "ignored"}, windowOfItsOwn);
      EXPECT_EQ(outcome.status, 0) << test.argument;
      EXPECT_FALSE(outcome.jobRan) << test.argument;
      // Even a window of its own gets no wait for a key here.
      EXPECT_FALSE(outcome.waited) << test.argument;
      EXPECT_EQ(outcome.standardOutput, shown(test.standardOutput)) << test.argument;
      EXPECT_EQ(outcome.standardError, "") << test.argument;
      EXPECT_TRUE(folder.entries().empty()) << test.argument;
    }
  }
}

TEST(RunTool, AnArgumentThatLooksLikeAnOptionShowsTheHelpAndEndsWith64) {
  const TemporaryFolder folder;
  // Options match exactly: "--Version" and "--help=x" are refused. "--version" behind a folder is
  // refused too, since it counts only as the first argument.
  std::vector<std::vector<std::string>> options{
      {"-x"}, {"--x"}, {"-v"}, {"--Version"}, {"--help=x"}, {"-"}, {utf8Of(folder.path()), "--version"}};
#ifdef _WIN32
  // Windows' own form of an option; elsewhere such a name is a path.
  options.push_back({"/x"});
#endif
  for (const std::vector<std::string>& arguments : options) {
    for (const bool windowOfItsOwn : {false, true}) {
      const Outcome outcome = runWith(arguments, windowOfItsOwn);
      // The refused argument is the last one in every list above.
      const std::string& option = arguments.back();
      EXPECT_EQ(outcome.status, 64) << option;
      EXPECT_FALSE(outcome.jobRan) << option;
      EXPECT_EQ(outcome.waited, windowOfItsOwn) << option;
      EXPECT_EQ(outcome.standardError, shown("sometool: \"" + option + "\" という引数はありません。使い方:\n" + help))
          << option;
      // The help goes to standard error with the message. No folder line precedes the prompt, as
      // the run is refused before a job starts.
      EXPECT_EQ(outcome.standardOutput, windowOfItsOwn ? shown(prompt) : "") << option;
      EXPECT_TRUE(folder.entries().empty()) << option;
    }
  }
}

TEST(RunTool, AFolderOrAFileGivenRunsTheJobInItsFolder) {
  const TemporaryFolder folder;
  // The contents do not matter, as the job reads neither file; only the folder they lie in counts.
  folder.write("ステージ情報.csv", bytesOf("x"));
  folder.write("デフォルト.cha", bytesOf("y"));
  std::filesystem::create_directory(folder.path() / hostPath("ゲーム フォルダー"));
  const std::string root = utf8Of(folder.path());
  const std::string table = utf8Of(folder.path() / hostPath("ステージ情報.csv"));
  const std::string character = utf8Of(folder.path() / hostPath("デフォルト.cha"));
  const std::string inner = utf8Of(folder.path() / hostPath("ゲーム フォルダー"));
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
  };
  const Case cases[] = {
      {"a folder", {root}, folder.path()},
      {"a folder with spaces in its name", {inner}, folder.path() / hostPath("ゲーム フォルダー")},
      {"a file", {table}, folder.path()},
      {"two files of one folder", {table, character}, folder.path()},
  };
  for (const Case& test : cases) {
    const Outcome outcome = runWith(test.arguments, false);
    EXPECT_EQ(outcome.status, 0) << test.what;
    EXPECT_TRUE(outcome.jobRan) << test.what;
    EXPECT_EQ(std::filesystem::canonical(outcome.jobFolder), std::filesystem::canonical(test.folder)) << test.what;
    EXPECT_EQ(outcome.standardError, "") << test.what;
    // Three of the cases share one folder, so the later ones also replace a 結果.dat that is already
    // there.
    EXPECT_TRUE(std::filesystem::exists(test.folder / hostPath("結果.dat"))) << test.what;
  }
}

TEST(RunTool, ANamedFolderThatCannotBeUsedIsReportedAndTheJobDoesNotRun) {
  const TemporaryFolder folder;
  const TemporaryFolder other;
  folder.write("ステージ情報.csv", bytesOf("x"));
  const std::string missing = utf8Of(folder.path() / hostPath("ない.csv"));
  const std::string table = utf8Of(folder.path() / hostPath("ステージ情報.csv"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string standardError;
  };
  // A path that does not exist is missing input (66), while existing paths in different folders
  // are a wrong use of the arguments (64). In the second case the table stands for its parent
  // folder and the other argument for itself, so the two disagree.
  std::vector<Case> cases = {
      {{missing}, 66, missing + ": ファイルもフォルダーも見つかりません。\n"},
      {{table, utf8Of(other.path())},
       64,
       utf8Of(other.path()) +
           ": ほかの引数と別のフォルダーにあります（引数は 1 つのフォルダーか、その中のファイルにしてください）。\n"},
  };
#ifndef _WIN32
  // Longer than a name may be: not told as missing, since it may well be
  // there.
  const std::string tooLong = utf8Of(folder.path()) + "/" + std::string(300, 'a');
  // Common file systems allow 255 bytes in a name, so looking up 300 fails with an error other
  // than "not found".
  cases.push_back({{tooLong}, 66, tooLong + ": パスが長すぎます。\n"});
#endif
  for (const Case& test : cases) {
    for (const bool windowOfItsOwn : {false, true}) {
      const Outcome outcome = runWith(test.arguments, windowOfItsOwn);
      EXPECT_EQ(outcome.status, test.status) << test.standardError;
      EXPECT_FALSE(outcome.jobRan) << test.standardError;
      EXPECT_EQ(outcome.waited, windowOfItsOwn) << test.standardError;
      EXPECT_EQ(outcome.standardError, shown(test.standardError));
      // The table alone is left, so no 結果.dat was written before the refusal.
      EXPECT_EQ(folder.entries(), std::vector<std::string>{"ステージ情報.csv"});
      EXPECT_TRUE(other.entries().empty());
    }
  }
}

TEST(RunTool, WithoutArgumentsTheJobRunsInTheCurrentFolder) {
  const TemporaryFolder folder;
  // Declared after the temporary folder and so destroyed before it: the process has left the
  // folder by the time that object goes. runWith's own guard returns only to this folder.
  const CurrentFolderKept kept;
  std::filesystem::current_path(folder.path());
  const Outcome outcome = runWith({}, false);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(std::filesystem::canonical(outcome.jobFolder), std::filesystem::canonical(folder.path()));
  EXPECT_EQ(outcome.standardOutput, "");
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("12345"));
}

TEST(RunTool, TheHostConsoleIsNeverAWindowOfItsOwnWhenOutputIsRedirected) {
  // Test runs have their output redirected (CTest reads it), as have the
  // tools in a script or under Wine in CI.
  EXPECT_FALSE(hostConsoleWindow().belongsToThisProcessAlone());
  // One redirected stream is enough for isWindowOfItsOwn to say no, whatever the window and the
  // process count are.
  EXPECT_FALSE(hostConsoleState().outputIsConsole);
}

}  // namespace
}  // namespace stagegen
