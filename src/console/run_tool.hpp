#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/console_window.hpp"

namespace stagegen {

// What a tool says about itself: for --version, --help and the closing line
// of a run in a console window of its own.
struct ToolDescription {
  std::string_view name;        // the program's name, as in "palettegen 0.2.0"
  std::string_view version;     // the project's version
  std::string_view help;        // Japanese lines (UTF-8, each ending in "\n"): what it reads and writes, how to run it
  std::string_view resultFile;  // the file a successful run writes, in the current folder
};

// The help's line on how a generator is started, the same for each; only
// Windows has Explorer to start it from.
#ifdef _WIN32
inline constexpr std::string_view howToRunLine =
    "ゲームのデータフォルダーで、引数なしで実行します（エクスプローラーでダブルクリックするか、データフォルダーか"
    "その中のファイルを .exe にドロップしても実行できます。フォルダーを引数に指定することもできます）。\n";
#else
inline constexpr std::string_view howToRunLine =
    "ゲームのデータフォルダーで、引数なしで実行します（データフォルダーか、その中のファイルを引数に指定することも"
    "できます）。\n";
#endif

// Whether an argument asks for the help: "--help", "-h", "-?", "/?", "/h"
// or "/H".
bool isHelpOption(std::string_view argument);

// Runs one tool's job and returns its exit status: 0 when the job completes;
// otherwise the failure's status, after one message on standard error.
int runTool(const std::function<void()>& job);

// Runs one tool's job as above. When the console window belongs to the tool
// alone (it was started from Explorer), the window first shows the folder of
// `resultFile`, and after the job the result line (the file written and its
// size) or, after a failure, one line of what to do about it; it then stays
// open until a key is pressed. A job that tells what it wrote itself
// (`jobTellsResult`) gets no result line, only the advice after a failure.
int runToolInWindow(std::string_view resultFile, const std::function<void()>& job,
                    const ConsoleWindow& window = hostConsoleWindow(), bool jobTellsResult = false);

// Runs a tool as its main() does, with its command line's arguments (UTF-8).
// A first argument "--version" prints the name and version, "--help" (or
// "-h", "-?", "/?", "/h", "/H") the help, each on standard output, and the
// job is not run; when standard output fails, the status is 73. Any argument
// that looks like an option ("-x", "--x", "/x") prints the help on standard
// error and ends with 64. Otherwise the arguments name the folder to work in
// (a folder, or a file in it, as when they are dropped onto the program in
// Explorer), and the job runs there by runToolInWindow.
int runTool(const ToolDescription& tool, std::span<const std::string> arguments, const std::function<void()>& job,
            const ConsoleWindow& window = hostConsoleWindow());

}  // namespace stagegen
