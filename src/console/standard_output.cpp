#include "console/standard_output.hpp"

#include <cstdio>

#include "base/tool_error.hpp"
#include "console/console.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace stagegen {
namespace {

[[noreturn]] void failToWrite() { throw ToolError(ExitStatus::cannotWrite, "標準出力に書き込めません。"); }

// Whether standard output is a console; bytes to anything else go without
// line end translation, since they are the document's.
bool toConsole() {
  static const bool console = [] {
    if (isWideConsole(ConsoleStream::standardOutput)) {
      return true;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return false;
  }();
  return console;
}

}  // namespace

void writeStandardOutput(std::string_view utf8Text) {
  if (toConsole()) {
    writeConsolePieces(utf8Text);
  } else if (!utf8Text.empty() && std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout) != utf8Text.size()) {
    failToWrite();
  }
}

void flushStandardOutput() {
  if (toConsole()) {
    flushConsolePieces();
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    failToWrite();
  }
}

}  // namespace stagegen
