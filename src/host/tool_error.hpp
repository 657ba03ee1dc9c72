#pragma once

#include <stdexcept>
#include <string>

namespace stagegen {

// Exit statuses shared by the three tools (the values of the BSD sysexits
// convention, defined here since not every toolchain ships <sysexits.h>).
enum class ExitStatus : int {
  success = 0,
  usage = 64,           // EX_USAGE: a command line that the tool does not take (stagedoc)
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

}  // namespace stagegen
