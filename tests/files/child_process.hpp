#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stagegen::fixtures {

// A program started in a folder and left running, for tests that stop it at
// a moment of their choosing. Its standard streams are the null device. The
// destructor kills and waits for a child still running.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& workingFolder);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  std::uint32_t id() const noexcept { return id_; }
  // Ends it at once, giving it no chance to clean up (SIGKILL, TerminateProcess).
  void kill();
#ifndef _WIN32
  // Asks it to end (SIGTERM).
  void terminate();
#endif
  // Waits for its end; the exit status, or 128 + the signal that ended it.
  int wait();

 private:
  std::uint32_t id_ = 0;
#ifdef _WIN32
  void* handle_ = nullptr;  // the process handle
#endif
  bool waited_ = false;
};

}  // namespace stagegen::fixtures
