#include "host/console_window.hpp"

#ifdef _WIN32
#include <conio.h>

#include "host/windows_api.hpp"
#endif

namespace stagegen {
namespace {

#ifdef _WIN32
bool windowOfItsOwn() {
  // A console shared with cmd or PowerShell lists them too; output that goes
  // to a file or a pipe is read elsewhere, so the window need not stay open.
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    return false;
  }
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

void waitForAnyKey() {
  // Keys pressed while the tool ran are not the answer.
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  (void)_getwch();
}
#endif

}  // namespace

ConsoleWindow hostConsoleWindow() {
#ifdef _WIN32
  return {windowOfItsOwn, waitForAnyKey};
#else
  return {[] { return false; }, [] {}};
#endif
}

}  // namespace stagegen
