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

// What a user can do about a failure depends on more than its exit status:
// a window of a tool started from Explorer advises by this.
enum class ErrorKind {
  byStatus,            // nothing more is known than the exit status says
  tableEntry,          // a line or an entry of a text file to correct
  damagedFile,         // a binary file that is broken or of another format
  incompleteTemplate,  // a template that lacks what generation needs
  fileInUse,           // a file that another program holds open
  missingFile,         // a file that is not there
  diskFull,            // no room left for the result
  newerResult,         // a result newer than its source, which converting would overwrite
  jsonEntry,           // a place in a JSON text to correct
};

// A failure that ends a run: one message for the user (UTF-8, Japanese, starting
// with the file it concerns) and the exit status to end with.
class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message, ErrorKind kind = ErrorKind::byStatus);

  ExitStatus status() const noexcept { return status_; }
  ErrorKind kind() const noexcept { return kind_; }

 private:
  ExitStatus status_;
  ErrorKind kind_;
};

}  // namespace stagegen
