#include "console/console_window.hpp"

#ifdef _WIN32
#include <conio.h>

#include "process/windows_api.hpp"
#endif

namespace stagegen {
namespace {

#ifdef _WIN32
bool isConsole(DWORD standardHandle) {
  const HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A window that its starter asked to be hidden (PowerShell's
// -WindowStyle Hidden, a shortcut or a task set so) exists but shows nothing.
bool startedHidden() {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && startup.wShowWindow == SW_HIDE;
}

void waitForAnyKey() {
  // Keys pressed while the tool ran are not the answer.
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  (void)_getwch();
}
#endif

}  // namespace

bool isWindowOfItsOwn(const ConsoleState& state) {
  return state.windowShown && state.attachedProcesses == 1 && state.inputIsConsole && state.outputIsConsole &&
         state.errorIsConsole;
}

ConsoleState hostConsoleState() {
  ConsoleState state;
#ifdef _WIN32
  // A start without a window (CREATE_NO_WINDOW) gives a console that has none.
  state.windowShown = GetConsoleWindow() != nullptr && !startedHidden();
  DWORD processes[2] = {};
  state.attachedProcesses = GetConsoleProcessList(processes, 2);
  state.inputIsConsole = isConsole(STD_INPUT_HANDLE);
  state.outputIsConsole = isConsole(STD_OUTPUT_HANDLE);
  state.errorIsConsole = isConsole(STD_ERROR_HANDLE);
#endif
  return state;
}

ConsoleWindow hostConsoleWindow() {
#ifdef _WIN32
  return {[] { return isWindowOfItsOwn(hostConsoleState()); }, waitForAnyKey};
#else
  return {[] { return false; }, [] {}};
#endif
}

}  // namespace stagegen
