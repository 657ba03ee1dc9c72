#pragma once

#include <filesystem>
#include <string>

namespace stagegen::bench {

// The peak resident memory, in MiB, of `program` run in `folder` with
// `arguments` (shell words, each quoted, with a space before each); 0 when
// it did not run or did not succeed. POSIX only.
double peakMebibytes(const std::filesystem::path& folder, const std::string& program,
                     const std::string& arguments = "");

}  // namespace stagegen::bench
