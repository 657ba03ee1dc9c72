#include "codec/input_error.hpp"

#include <algorithm>
#include <utility>

namespace stagegen {

InputError::InputError(std::string file, std::optional<std::size_t> offset, const std::string& message, ErrorKind kind)
    : ToolError(ExitStatus::malformedInput, message, kind), file_(std::move(file)), offset_(offset) {}

std::string bytePlace(std::size_t offset) { return "先頭から " + std::to_string(offset) + " バイトの位置"; }

InputError InputError::atOffset(const std::string& file, std::size_t offset, const std::string& problem) {
  // The only factory that fills offset(); the others pass nullopt, so callers must test it before
  // use.
  return InputError(file, offset, file + ": " + bytePlace(offset) + ": " + problem, ErrorKind::damagedFile);
}

InputError InputError::atLine(const std::string& file, int line, int column, const std::string& problem) {
  // Line and column survive only inside the message, as in "t.txt:3:7: problem".
  return InputError(file, std::nullopt,
                    file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + problem,
                    ErrorKind::tableEntry);
}

InputError InputError::atLine(const std::string& file, int line, const std::string& problem) {
  return InputError(file, std::nullopt, file + ":" + std::to_string(line) + ": " + problem, ErrorKind::tableEntry);
}

InputError InputError::inFile(const std::string& file, const std::string& problem, ErrorKind kind) {
  return InputError(file, std::nullopt, file + ": " + problem, kind);
}

InputError InputError::withMessage(const std::string& file, const std::string& lines, ErrorKind kind) {
  // No file prefix is added here, because each line already carries its own.
  return InputError(file, std::nullopt, lines, kind);
}

InputError InputError::ofProblems(const std::string& file, const std::vector<std::string>& shown, std::size_t count) {
  std::string message;
  for (std::size_t index = 0; index < shown.size() && index < problemsShown; ++index) {
    message += message.empty() ? "" : "\n";
    message += shown[index];
  }
  const std::size_t listed = std::min(shown.size(), problemsShown);
  if (count > listed) {
    message += '\n';
    message += inFile(file, "ほかにも " + std::to_string(count - listed) + " 件の誤りがあります。").what();
  }
  return withMessage(file, message);
}

}  // namespace stagegen
