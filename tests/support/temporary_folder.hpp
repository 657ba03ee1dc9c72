#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace stagegen::fixtures {

// A fresh folder for one test, removed with everything in it afterwards.
// Names are UTF-8, as the tools spell them.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }
  std::filesystem::path pathOf(std::string_view name) const;

  void write(std::string_view name, ByteSpan contents) const;
  ByteBuffer read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // The names of all entries, sorted (UTF-8).
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

// The outcome of running a program.
struct ProgramResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

// What a program's message in UTF-8 becomes on its redirected standard
// output or error: on Windows code page 932 with CR LF line ends (the C
// runtime's text mode), elsewhere the text itself.
std::string redirectedOutputOf(std::string_view utf8Text);

// Runs `program` with `arguments` (UTF-8, without quotes or trailing
// backslashes) in `workingFolder`, with an empty standard input; returns its
// exit status and the exact bytes it wrote to standard output and standard
// error (which are files, not a console).
ProgramResult runProgram(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                         const std::vector<std::string>& arguments = {});

// How runProgramAs starts a program, beyond its folder and arguments. What
// a standard stream that is not the usual file got is empty.
struct ProgramStart {
  // The standard streams (0 input, 1 output, 2 error) closed, or on Windows
  // their handles missing.
  std::vector<int> closed;
#ifndef _WIN32
  // The output streams (1, 2) that are pipes whose reader has gone.
  std::vector<int> brokenPipes;
  // The file size limit (RLIMIT_FSIZE, as `ulimit -f`) in bytes; 0 for none.
  std::uint64_t fileSizeLimit = 0;
#endif
};

// runProgram, started as `start` says. On POSIX the program starts with the
// default action of every signal that output raises (SIGPIPE, SIGXFSZ), as
// from a shell, whatever the test's own are.
ProgramResult runProgramAs(const ProgramStart& start, const std::filesystem::path& program,
                           const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments = {});

// runProgram, with the standard streams `closed` (0 input, 1 output, 2
// error) closed, or on Windows their handles missing; what such a stream
// got is then empty.
ProgramResult runProgramWithClosedStreams(const std::vector<int>& closed, const std::filesystem::path& program,
                                          const std::filesystem::path& workingFolder,
                                          const std::vector<std::string>& arguments = {});

}  // namespace stagegen::fixtures
