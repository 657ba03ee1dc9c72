#include "host/run_tool.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "host/console.hpp"
#include "host/file_names.hpp"
#include "host/interruption_cleanup.hpp"
#include "host/standard_streams.hpp"
#include "host/tool_error.hpp"

namespace stagegen {
namespace {

// The line that tells a user who cannot see the folder what the run wrote.
std::string resultLine(std::string_view resultFile) {
  const std::filesystem::path path = hostPath(resultFile);
  const std::string name = displayName(path);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    return name + " を書き込みました。\n";
  }
  return name + " を書き込みました（" + std::to_string(size) + " バイト）。\n";
}

// Whole, so that telling it needs no memory (on Windows, where the console
// takes wide text, a little).
constexpr std::string_view outOfMemoryLine = "メモリが足りません。\n";

int reportOutOfMemory() noexcept {
  try {
    writeConsole(ConsoleStream::standardError, outOfMemoryLine);
  } catch (...) {
    // Not even the message fits any more; the status still tells.
  }
  return static_cast<int>(ExitStatus::internalError);
}

// Where the C++ runtime ends the process for an exception that cannot be
// unwound: thrown again while another unwinds, as a library's destructor
// that allocates does when memory has run out. Running out of memory then
// still ends the run with its status and message, and nothing half-made is
// left behind; anything else ends it as before.
[[noreturn]] void endWithoutUnwinding() {
  removePendingTemporaryNow();
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      std::_Exit(reportOutOfMemory());
    } catch (...) {
    }
  }
  std::abort();
}

// What every run sets up first.
bool prepareRun() {
  std::set_terminate(endWithoutUnwinding);
  return keepStandardStreamsOpen();
}

}  // namespace

int runTool(const std::function<void()>& job) {
  const auto report = [](const std::string& message, ExitStatus status) {
    writeConsole(ConsoleStream::standardError, message + "\n");
    return static_cast<int>(status);
  };
  if (!prepareRun()) {
    return report("標準入力、標準出力、標準エラーのどれかを開けません。", ExitStatus::internalError);
  }
  try {
    job();
    return static_cast<int>(ExitStatus::success);
  } catch (const ToolError& error) {
    return report(error.what(), error.status());
  } catch (const std::bad_alloc&) {
    return reportOutOfMemory();
  } catch (const std::exception& error) {
    return report(std::string("予期しないエラーが発生しました: ") + error.what(), ExitStatus::internalError);
  }
}

int runTool(const ToolDescription& tool, std::span<const char* const> arguments, const std::function<void()>& job,
            const ConsoleWindow& window) {
  // Before --help and --version write anything.
  static_cast<void>(prepareRun());
  if (!arguments.empty() && arguments.front() != nullptr) {
    const std::string_view first = arguments.front();
    if (first == "--version") {
      writeConsole(ConsoleStream::standardOutput, std::string(tool.name) + " " + std::string(tool.version) + "\n");
      return static_cast<int>(ExitStatus::success);
    }
    if (first == "--help" || first == "/?") {
      writeConsole(ConsoleStream::standardOutput, tool.help);
      return static_cast<int>(ExitStatus::success);
    }
  }
  const int status = runTool(job);
  if (window.belongsToThisProcessAlone()) {
    // A failure has just been reported on its own line.
    if (status == static_cast<int>(ExitStatus::success)) {
      writeConsole(ConsoleStream::standardOutput, resultLine(tool.resultFile));
    }
    writeConsole(ConsoleStream::standardOutput, "何かキーを押すとこのウィンドウを閉じます。\n");
    window.waitForKey();
  }
  return status;
}

}  // namespace stagegen
