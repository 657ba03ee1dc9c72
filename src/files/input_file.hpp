#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace stagegen {

// The whole file. A missing or unreadable file, a folder or anything else
// that is not a file (a pipe, a device) in its place, or a file that another
// program changes while it is read, is a ToolError with
// ExitStatus::missingInput; nothing is read from what is not a file.
ByteBuffer readInputFile(const std::filesystem::path& path);

// The whole file, or nothing when there is no file of that name. A file that
// exists but cannot be read is an error as above.
std::optional<ByteBuffer> readOptionalInputFile(const std::filesystem::path& path);

// The one line that tells that the input `displayName` was changed by
// another program while the run read it.
std::string inputChangedMessage(std::string_view displayName);

}  // namespace stagegen
