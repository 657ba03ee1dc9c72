#pragma once

#include <functional>
#include <string_view>

namespace stagegen {

// Where the formats report what does not stop a run: the fixed messages for
// numbers without a layout. Each message is one line with its line end. The
// tools connect it to standard output; an empty sink drops what it is given.
using NoticeSink = std::function<void(std::string_view message)>;

inline void report(const NoticeSink& notices, std::string_view message) {
  if (notices) {
    notices(message);
  }
}

}  // namespace stagegen
