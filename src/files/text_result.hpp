#pragma once

#include <filesystem>
#include <functional>

#include "base/bytes.hpp"

namespace stagegen {

// Writes a result that is text meant to be read (stagedoc's dump) with the
// bytes that `writeContents` passes to `write`. Where the path leads to a
// device, a pipe or the run's own standard output or error (/dev/null,
// a FIFO, /dev/stdout), the bytes are written through to it, as `cp`
// writes to /dev/null: a stream takes its bytes as they come and cannot be
// replaced, and what went out before a failure stays out. Anywhere else
// the result replaces its place atomically, as by replaceFileAtomically. A
// failure to write is a ToolError with ExitStatus::cannotWrite (or the
// exception that `writeContents` throws).
void writeTextResult(const std::filesystem::path& path,
                     const std::function<void(const ByteSink& write)>& writeContents);

}  // namespace stagegen
