#include "stagedoc_runner.hpp"

namespace stagegen::fixtures {

ProgramResult runStagedoc(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder) {
  return runProgram(STAGEDOC, workingFolder, arguments);
}

}  // namespace stagegen::fixtures
