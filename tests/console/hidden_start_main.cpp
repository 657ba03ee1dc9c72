// Starts a program as a scheduled task or a hidden start does, with a
// console that has no window (CREATE_NO_WINDOW), in the current folder, and
// waits for it for at most the given number of seconds:
//   hidden_start <seconds> <program> [argument]
// Ends with the program's exit status, or with 124 when the program did not
// end by itself in time (it is then ended). Windows only.
#include <cwchar>
#include <string>

#include "process/windows_api.hpp"

namespace {

constexpr int usageStatus = 2;
constexpr int startFailedStatus = 3;
constexpr int timedOutStatus = 124;

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 3 || argc > 4) {
    return usageStatus;
  }
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
  if (argc == 4) {
    commandLine += L" \"" + std::wstring(argv[3]) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return startFailedStatus;
  }
  CloseHandle(process.hThread);
  DWORD status = timedOutStatus;
  if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, timedOutStatus);
    WaitForSingleObject(process.hProcess, INFINITE);
  } else {
    GetExitCodeProcess(process.hProcess, &status);
  }
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
