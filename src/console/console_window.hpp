#pragma once

#include <functional>

namespace stagegen {

// What the end of a run needs to know of the console it runs in.
struct ConsoleState {
  bool windowShown = false;        // the console has a window, and it was not started hidden
  unsigned attachedProcesses = 0;  // processes attached to the console, this one included
  bool inputIsConsole = false;     // standard input reads the console's keyboard
  bool outputIsConsole = false;    // standard output goes to the console
  bool errorIsConsole = false;     // standard error goes to the console
};

// Whether the console is a window that Windows opened for this process
// alone, as it does for a console program started from Explorer: it closes
// as soon as the program ends, before anyone could read it, and someone can
// press a key in it. A console shared with cmd or PowerShell lists them too;
// a start without a window (a scheduled task, a hidden start) or without a
// console leaves nobody to press a key; and a redirected stream is read or
// fed by another program.
bool isWindowOfItsOwn(const ConsoleState& state);

// The console window a tool runs in, as far as the end of a run cares.
struct ConsoleWindow {
  // Whether the window belongs to this process alone (isWindowOfItsOwn).
  std::function<bool()> belongsToThisProcessAlone;
  // Keeps the window open until the user presses a key.
  std::function<void()> waitForKey;
};

// The state of the real console: on Windows as the system tells it;
// elsewhere never a window of its own.
ConsoleState hostConsoleState();

// The real console window, by hostConsoleState.
ConsoleWindow hostConsoleWindow();

}  // namespace stagegen
