#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_folder.hpp"

namespace stagegen::fixtures {

// Runs the built stagedoc with `arguments` (UTF-8) in `workingFolder`, with
// an empty standard input; its exit status and the exact bytes of its
// standard output and standard error.
ProgramResult runStagedoc(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder);

}  // namespace stagegen::fixtures
