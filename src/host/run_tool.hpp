#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "host/console_window.hpp"

namespace stagegen {

// What a tool says about itself: for --version, --help and the closing line
// of a run in a console window of its own.
struct ToolDescription {
  std::string_view name;        // the program's name, as in "palettegen 0.2.0"
  std::string_view version;     // the project's version
  std::string_view help;        // Japanese lines (UTF-8, each ending in "\n"): what it reads and writes, how to run it
  std::string_view resultFile;  // the file a successful run writes, in the current folder
};

// Runs one tool's job and returns its exit status: 0 when the job completes;
// otherwise the failure's status, after one message on standard error.
int runTool(const std::function<void()>& job);

// Runs a tool as its main() does. A first argument "--version" prints the
// name and version, "--help" (or "/?") the help, each on standard output,
// and the job is not run. Otherwise every argument is ignored and the job
// runs as above; when the tool's console window belongs to it alone (it was
// started from Explorer), one more line tells the result and the window
// stays open until a key is pressed.
int runTool(const ToolDescription& tool, std::span<const char* const> arguments, const std::function<void()>& job,
            const ConsoleWindow& window = hostConsoleWindow());

}  // namespace stagegen
