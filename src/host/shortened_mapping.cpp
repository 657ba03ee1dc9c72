#include "host/shortened_mapping.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "host/tool_error.hpp"

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace stagegen {

#ifdef _WIN32
void reportShortenedMapping(std::string_view /*displayName*/) {}
#else
namespace {

// Made before any signal can come, read by the handler alone.
char message[4096];
std::size_t messageLength = 0;

void reportAndExit(int /*signal*/) {
  // Only calls that are safe in a signal handler.
  const ssize_t written = write(STDERR_FILENO, message, messageLength);
  static_cast<void>(written);
  _exit(static_cast<int>(ExitStatus::missingInput));
}

}  // namespace

void reportShortenedMapping(std::string_view displayName) {
  const std::string line =
      std::string(displayName) + ": 入力ファイルが、読み込んでいる間にほかのプログラムによって短くされました。\n";
  // SIGBUS comes from this thread's own reading of a mapping, never
  // meanwhile.
  messageLength = std::min(line.size(), sizeof message);
  std::copy_n(line.begin(), messageLength, message);

  struct sigaction action {};
  action.sa_handler = reportAndExit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}
#endif

}  // namespace stagegen
