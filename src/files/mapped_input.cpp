#include "files/mapped_input.hpp"

#include "files/shortened_mapping.hpp"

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
    // The bytes read are the run's own, whatever happens to the file later;
    // closed, it can be saved over meanwhile, also on Windows by a rename.
    input.read_ = readOpenedInput(input.input_);
    input.input_.file.reset();
  }
  return input;
}

void InputFileBytes::checkUnchanged() const {
  if (mapped_) {
    checkOpenedInputUnchanged(input_);
  }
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
