#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace stagegen {

// The temporary file that a run with process id `processId` writes, beside
// `result`, before it takes the result's name: "<result>.<process id>-<attempt>.tmp".
std::filesystem::path temporaryPathBeside(const std::filesystem::path& result, std::uint32_t processId,
                                          unsigned attempt);

// The process id in the name of such a temporary file of `result`, or nothing
// for any other name.
std::optional<std::uint32_t> temporaryOwnerOf(const std::filesystem::path& result,
                                              const std::filesystem::path& candidate);

// Whether the process with that id still runs.
bool processIsRunning(std::uint32_t processId);

std::uint32_t currentProcessId();

// Removes the temporary files that earlier runs left beside `result` when
// they were killed before they could clean up: those whose process has ended.
// A temporary file of a running process is left alone. Failures are ignored;
// such files do no harm beyond taking space.
void removeStaleTemporaries(const std::filesystem::path& result);

}  // namespace stagegen
