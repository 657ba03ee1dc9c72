#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/tool_error.hpp"

namespace stagegen {

// Input whose content is not as expected: truncated, malformed, or a template
// that lacks what generation addresses.
// A byte's place in a file or a record image, as messages say it: the
// 0-based offset that hex editors and stagedoc show, worded so that it is not
// read as an ordinal ("先頭から 874 バイトの位置").
std::string bytePlace(std::size_t offset);

class InputError : public ToolError {
 public:
  // A binary file, at a byte offset.
  static InputError atOffset(const std::string& file, std::size_t offset, const std::string& problem);
  // A text file, at a line and column (both counted from 1).
  static InputError atLine(const std::string& file, int line, int column, const std::string& problem);
  static InputError atLine(const std::string& file, int line, const std::string& problem);
  // The file as a whole; by default a template that lacks what generation needs.
  static InputError inFile(const std::string& file, const std::string& problem,
                           ErrorKind kind = ErrorKind::incompleteTemplate);
  // Problems of a text file, one line each as the functions above make them.
  static InputError withMessage(const std::string& file, const std::string& lines,
                                ErrorKind kind = ErrorKind::tableEntry);
  // The problems of a text file that one run found, in the file's order, as
  // the functions above make them: the first `problemsShown` of `count`, one
  // line each, then one that says how many more there are.
  static constexpr std::size_t problemsShown = 20;
  static InputError ofProblems(const std::string& file, const std::vector<std::string>& shown, std::size_t count);

  const std::string& file() const noexcept { return file_; }
  std::optional<std::size_t> offset() const noexcept { return offset_; }

 private:
  InputError(std::string file, std::optional<std::size_t> offset, const std::string& message, ErrorKind kind);

  std::string file_;
  std::optional<std::size_t> offset_;
};

}  // namespace stagegen
