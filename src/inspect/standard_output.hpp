#pragma once

#include <string_view>

namespace stagegen {

// Writes bytes to standard output as they are: the dumps, diffs and text
// lists are UTF-8 on every platform, also when a Windows console or pipe
// receives them. A failed write is a ToolError with ExitStatus::cannotWrite.
void writeStandardOutput(std::string_view bytes);
// Also fails when any earlier write to standard output failed, through
// whichever function it went.
void flushStandardOutput();

}  // namespace stagegen
