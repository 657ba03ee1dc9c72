/*
 * Starts the stagedoc program, waits for it to end and returns its exit status with what it wrote
 * to its two output streams. Both streams go to files that are read once the program has ended, so
 * no pipe can fill up and stall it. Windows and POSIX systems each have their own way to start the
 * process; the steps before and after are shared.
 */
#include "stagedoc_runner.hpp"

#include <cstdio>
#include <stdexcept>

#include "host/host_file.hpp"

#ifdef _WIN32
#include "host/windows_api.hpp"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace stagegen::fixtures {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  const ByteBuffer bytes = readInputFile(path);
  return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32
std::wstring wideOf(const std::string& utf8) { return hostPath(utf8).wstring(); }

// The TRUE in the attributes makes the handle inheritable; without it the child could not use the
// handle as a standard stream.
HANDLE inheritedFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace

ProgramResult runStagedoc(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder) {
  // Kept apart from workingFolder, so the captured streams do not show up among the files a test
  // lists there.
  const TemporaryFolder capture;
  const auto outputPath = capture.path() / "stdout";
  const auto errorPath = capture.path() / "stderr";
  // Made absolute because the child runs in workingFolder, where a relative path would lead
  // elsewhere.
  const auto programPath = std::filesystem::absolute(STAGEDOC);
  const auto folderPath = std::filesystem::absolute(workingFolder);
  ProgramResult result;
#ifdef _WIN32
  {
    const HANDLE input = inheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = inheritedFile(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE error = inheritedFile(errorPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    // The arguments hold no quotes or trailing backslashes.
    std::wstring commandLine = L"\"" + programPath.wstring() + L"\"";
    for (const std::string& argument : arguments) {
      commandLine += L" \"" + wideOf(argument) + L"\"";
    }
    const bool started = CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folderPath.c_str(), &startup, &process);
    // Closed before the result is checked, so a failed start leaves no handle open; a started
    // child holds its own copies.
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    if (!started) {
      throw std::runtime_error("cannot start stagedoc");
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.exitStatus = static_cast<int>(status);
  }
#else
  std::vector<std::string> argv = {programPath.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These point into the strings of argv, which must not change before execv.
  std::vector<char*> pointers;
  for (std::string& argument : argv) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  // fork copies unwritten stdio buffers, so they are emptied first and cannot be written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0 ||
        chdir(folderPath.c_str()) != 0) {
      _exit(127);
    }
    execv(pointers[0], pointers.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers copied from the
    // test process.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot wait for stagedoc");
  }
  // A program ended by a signal has no exit status of its own; signal 11, for example, gives 128 +
  // 11 = 139.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  result.standardOutput = contentsOf(outputPath);
  result.standardError = contentsOf(errorPath);
  return result;
}

}  // namespace stagegen::fixtures
