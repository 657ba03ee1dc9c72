#pragma once

#include <filesystem>
#include <string>

#include "base/bytes.hpp"
#include "files/file_handle.hpp"
#include "files/native_input.hpp"

namespace stagegen {

// An input file opened for reading, with its state at that moment, for
// telling later whether another program has changed it since.
struct OpenedInput {
  std::string name;  // for messages
  FileHandle file;
  FileVersion version;
};

// Opens the input file `path`, refusing as readInputFile describes.
OpenedInput openInput(const std::filesystem::path& path);

// The rest of the opened file; a failure, or a change of the file while it
// is read, is a ToolError as readInputFile describes.
ByteBuffer readOpenedInput(const OpenedInput& input);

// Throws the ToolError of an input changed by another program when the
// opened file's state differs from that when it was opened.
void checkOpenedInputUnchanged(const OpenedInput& input);

}  // namespace stagegen
