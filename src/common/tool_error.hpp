#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace stagegen {

// Exit statuses shared by the three tools (the values of the BSD sysexits
// convention, defined here since not every toolchain ships <sysexits.h>).
enum class ExitStatus : int {
  success = 0,
  malformedInput = 65,  // EX_DATAERR: an input file or template is not as the tool needs it
  missingInput = 66,    // EX_NOINPUT: a required input file is missing or unreadable
  internalError = 70,   // EX_SOFTWARE: an unexpected failure of the tool itself
  cannotWrite = 73,     // EX_CANTCREAT: the result file cannot be written
};

// A failure that ends a run: one message for the user (UTF-8, Japanese, starting
// with the file it concerns) and the exit status to end with.
class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message);

  ExitStatus status() const noexcept { return status_; }

 private:
  ExitStatus status_;
};

// Input whose content is not as expected: truncated, malformed, or a template
// that lacks what generation addresses.
class InputError : public ToolError {
 public:
  // A binary file, at a byte offset.
  static InputError atOffset(const std::string& file, std::size_t offset, const std::string& problem);
  // A text file, at a line and column (both counted from 1).
  static InputError atLine(const std::string& file, int line, int column, const std::string& problem);
  static InputError atLine(const std::string& file, int line, const std::string& problem);
  // The file as a whole.
  static InputError inFile(const std::string& file, const std::string& problem);

  const std::string& file() const noexcept { return file_; }
  std::optional<std::size_t> offset() const noexcept { return offset_; }

 private:
  InputError(std::string file, std::optional<std::size_t> offset, const std::string& message);

  std::string file_;
  std::optional<std::size_t> offset_;
};

}  // namespace stagegen
