/*
 * Starts a program with its standard streams on the null device and later ends it or collects its
 * exit status, through process handles on Windows and fork, execv and waitpid elsewhere. The
 * constructor stores what kill and wait need. wait marks the child as collected, which tells the
 * destructor to leave it alone.
 */
#include "child_process.hpp"

#include <stdexcept>

#include "files/host_file.hpp"

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace stagegen::fixtures {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder) {
  // Resolved before the start, because the forked child changes its folder before execv and would
  // look up a relative program path from there.
  const auto programPath = std::filesystem::absolute(program);
  const auto folderPath = std::filesystem::absolute(workingFolder);
#ifdef _WIN32
  std::wstring commandLine = L"\"" + programPath.wstring() + L"\"";
  for (const std::string& argument : arguments) {
    commandLine += L" " + std::wstring(argument.begin(), argument.end());
  }
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof(inherit);
  inherit.bInheritHandle = TRUE;
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = null;
  startup.hStdError = null;
  PROCESS_INFORMATION process{};
  // Without a console: one made for the child would outlive a killed child
  // under Wine, and with it the test's output pipes.
  const BOOL started = CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                      nullptr, folderPath.c_str(), &startup, &process);
  // The child has inherited its own handle by now; closing this one before the check covers a
  // failed start too.
  CloseHandle(null);
  if (!started) {
    throw std::runtime_error("cannot start " + displayName(programPath));
  }
  CloseHandle(process.hThread);
  handle_ = process.hProcess;
  id_ = static_cast<std::uint32_t>(process.dwProcessId);
#else
  // Built before the fork; argv points into these strings, so the list must not change afterwards.
  std::vector<std::string> argumentList{programPath.string()};
  argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argumentList) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  // A failure in here cannot throw to the test: it shows as status 127 from wait(). _exit skips
  // the exit handlers and stream buffers copied from the parent.
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(folderPath.c_str()) != 0) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  id_ = static_cast<std::uint32_t>(child);
#endif
}

ChildProcess::~ChildProcess() {
  // Killed first, since wait() would otherwise last as long as the child does.
  if (!waited_) {
    kill();
    (void)wait();
  }
#ifdef _WIN32
  CloseHandle(static_cast<HANDLE>(handle_));
#endif
}

void ChildProcess::kill() {
#ifdef _WIN32
  // 137 is 128 + 9, what wait() gives elsewhere after SIGKILL.
  TerminateProcess(static_cast<HANDLE>(handle_), 137);
#else
  ::kill(static_cast<pid_t>(id_), SIGKILL);
#endif
}

#ifndef _WIN32
void ChildProcess::terminate() { ::kill(static_cast<pid_t>(id_), SIGTERM); }
#endif

int ChildProcess::wait() {
  // Set before waiting, so that the destructor does not try again after a failure.
  waited_ = true;
#ifdef _WIN32
  WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(static_cast<HANDLE>(handle_), &status);
  return static_cast<int>(status);
#else
  int status = 0;
  if (waitpid(static_cast<pid_t>(id_), &status, 0) != static_cast<pid_t>(id_)) {
    throw std::runtime_error("cannot wait for a child");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

}  // namespace stagegen::fixtures
