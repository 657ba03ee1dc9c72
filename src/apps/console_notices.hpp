#pragma once

#include <string_view>

#include "codec/notices.hpp"
#include "host/console.hpp"

namespace stagegen {

// The formats' notices, as the tools print them: on standard output.
inline NoticeSink consoleNotices() {
  return [](std::string_view message) { writeConsole(ConsoleStream::standardOutput, message); };
}

}  // namespace stagegen
