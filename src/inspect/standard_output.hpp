#pragma once

#include <string_view>

namespace stagegen {

// Writes bytes to standard output as they are: the dumps, diffs and text
// lists are UTF-8 on every platform, also when a Windows console or pipe
// receives them. A failed write is a ToolError with ExitStatus::cannotWrite.
void writeStandardOutput(std::string_view bytes);
void flushStandardOutput();

}  // namespace stagegen
