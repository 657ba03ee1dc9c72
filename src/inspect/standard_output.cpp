#include "inspect/standard_output.hpp"

#include <cstdio>

#include "host/tool_error.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "host/windows_api.hpp"
#endif

namespace stagegen {
namespace {

[[noreturn]] void failToWrite() { throw ToolError(ExitStatus::cannotWrite, "標準出力に書き込めません。"); }

#ifdef _WIN32
// The document is UTF-8 wherever it goes. A console shows it as such while
// stagedoc runs, and then shows text in its own code page again; the
// messages are written as wide text and do not depend on it.
class Utf8Console {
 public:
  Utf8Console() {
    DWORD mode = 0;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != INVALID_HANDLE_VALUE && output != nullptr && GetConsoleMode(output, &mode)) {
      before_ = GetConsoleOutputCP();
      SetConsoleOutputCP(CP_UTF8);
    }
  }
  ~Utf8Console() {
    if (before_ != 0) {
      SetConsoleOutputCP(before_);
    }
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT before_ = 0;
};
#endif

}  // namespace

void writeStandardOutput(std::string_view bytes) {
#ifdef _WIN32
  // No line end translation: the bytes are the document's.
  static const bool binary = _setmode(_fileno(stdout), _O_BINARY) != -1;
  static_cast<void>(binary);
  static const Utf8Console console;
#endif
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    failToWrite();
  }
}

void flushStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    failToWrite();
  }
}

}  // namespace stagegen
