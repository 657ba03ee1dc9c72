/*
 * Collects standard input in 64 KiB chunks into one string and throws if the stream reports an
 * error.
 */
#include "console/standard_input.hpp"

#include <array>
#include <cstdio>

#include "base/tool_error.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace stagegen {

std::string readStandardInput() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::string text;
  std::array<char, 1 << 16> chunk{};
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    text.append(chunk.data(), got);
    // fread returns a short count at the end and on an error alike, so ferror decides after the
    // loop.
    if (got < chunk.size()) {
      break;
    }
  }
  if (std::ferror(stdin) != 0) {
    throw ToolError(ExitStatus::missingInput, "標準入力を読めません。");
  }
  return text;
}

}  // namespace stagegen
