#include "host/run_tool.hpp"

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "host/console.hpp"
#include "host/host_file.hpp"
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

}  // namespace

int runTool(const std::function<void()>& job) {
  const auto report = [](const std::string& message, ExitStatus status) {
    writeConsole(ConsoleStream::standardError, message + "\n");
    return static_cast<int>(status);
  };
  try {
    job();
    return static_cast<int>(ExitStatus::success);
  } catch (const ToolError& error) {
    return report(error.what(), error.status());
  } catch (const std::bad_alloc&) {
    return report("メモリが足りません。", ExitStatus::internalError);
  } catch (const std::exception& error) {
    return report(std::string("予期しないエラーが発生しました: ") + error.what(), ExitStatus::internalError);
  }
}

int runTool(const ToolDescription& tool, std::span<const char* const> arguments, const std::function<void()>& job,
            const ConsoleWindow& window) {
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
