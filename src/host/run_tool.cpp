#include "host/run_tool.hpp"

#include <exception>
#include <new>
#include <string>

#include "host/console.hpp"
#include "host/tool_error.hpp"

namespace stagegen {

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

}  // namespace stagegen
