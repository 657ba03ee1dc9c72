#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stagegen::bench {

// A program run as a process of its own, through the peak memory program.
struct MeasuredRun {
  double seconds = 0;        // from its start to its exit
  double peakMebibytes = 0;  // its peak resident memory
  bool succeeded = false;    // it ran and exited with status 0
};

// Runs `program` in `folder` with `arguments` (each passed as one word).
// POSIX only: elsewhere nothing runs and the run has not succeeded.
MeasuredRun measuredRun(const std::filesystem::path& folder, const std::string& program,
                        const std::vector<std::string>& arguments = {});

// The peak of a successful run, 0 for one that failed.
inline double peakMebibytes(const std::filesystem::path& folder, const std::string& program,
                            const std::vector<std::string>& arguments = {}) {
  const MeasuredRun run = measuredRun(folder, program, arguments);
  return run.succeeded ? run.peakMebibytes : 0;
}

}  // namespace stagegen::bench
