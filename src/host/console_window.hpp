#pragma once

#include <functional>

namespace stagegen {

// The console window a tool runs in, as far as the end of a run cares.
struct ConsoleWindow {
  // Whether the window was opened for this process alone, as Windows does for
  // a console program started from Explorer; it then closes as soon as the
  // program ends, before anyone could read it.
  std::function<bool()> belongsToThisProcessAlone;
  // Keeps the window open until the user presses a key.
  std::function<void()> waitForKey;
};

// The real console: on Windows, a window whose process list holds this
// process alone and which also shows standard output; elsewhere never.
ConsoleWindow hostConsoleWindow();

}  // namespace stagegen
