#pragma once

#include <cstdio>
#include <memory>

namespace stagegen {

// An open C library stream, closed with its owner. Where the close's outcome
// matters (a written file), the owner releases it and closes it itself.
struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace stagegen
