#include "host/mapped_input.hpp"

#include "host/shortened_mapping.hpp"

namespace stagegen {

InputFileBytes mapInputFile(const std::filesystem::path& path) {
  InputFileBytes input;
  input.input_ = openInput(path);
  // An empty file cannot be mapped; it is read, as is any file that the
  // system will not map.
  const auto size = static_cast<std::size_t>(input.input_.version.size);
  if (size > 0) {
    input.mapped_ = mapWholeFile(input.input_.file.get(), size);
  }
  if (input.mapped_) {
    reportShortenedMapping(input.input_.name);
  } else {
    input.read_ = readOpenedInput(input.input_);
  }
  return input;
}

void InputFileBytes::runTellingChanges(const std::function<void()>& use) const {
  try {
    use();
  } catch (...) {
    checkUnchanged();
    throw;
  }
}

}  // namespace stagegen
