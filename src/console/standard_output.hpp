#pragma once

#include <string_view>

namespace stagegen {

// Standard output for text that is UTF-8 wherever it goes (stagedoc's dumps,
// diffs and text lists): a file or a pipe receives the bytes as they are; a
// Windows console receives them as wide text in large pieces
// (writeConsolePieces), so that every character shows whatever the console's
// code page, and a large text goes out about as fast as to a file. A failed
// write is a ToolError with ExitStatus::cannotWrite.
void writeStandardOutput(std::string_view utf8Text);
// Also fails when any earlier write to standard output failed, through
// whichever function it went.
void flushStandardOutput();

}  // namespace stagegen
