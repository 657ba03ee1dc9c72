#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen::fixtures {

// Runs the built stagedoc with `arguments` (UTF-8) in `workingFolder`, with
// an empty standard input; its exit status and the exact bytes of its
// standard output and standard error.
ProgramResult runStagedoc(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder);

// A character file named `name`, with `flows` empty flows and `byteA`.
ByteBuffer characterBytes(const std::string& name, std::size_t flows = 1, std::uint8_t byteA = 0);

// A file's bytes as a string, to compare with a program's output.
std::string textOf(const ByteBuffer& bytes);

}  // namespace stagegen::fixtures
