#include "inspect/standard_output.hpp"

#include <cstdio>

#include "host/tool_error.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace stagegen {
namespace {

[[noreturn]] void failToWrite() { throw ToolError(ExitStatus::cannotWrite, "標準出力に書き込めません。"); }

}  // namespace

void writeStandardOutput(std::string_view bytes) {
#ifdef _WIN32
  // No line end translation: the bytes are the document's.
  static const bool binary = _setmode(_fileno(stdout), _O_BINARY) != -1;
  static_cast<void>(binary);
#endif
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    failToWrite();
  }
}

void flushStandardOutput() {
  if (std::fflush(stdout) != 0) {
    failToWrite();
  }
}

}  // namespace stagegen
