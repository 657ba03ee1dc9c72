#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace stagegen {

// File names are UTF-8 in the source and in messages. The host receives them
// in its own form: unchanged on POSIX, UTF-16 through the wide API on Windows,
// so the Japanese names work whatever the system code page.
std::filesystem::path hostPath(std::string_view utf8Name);

// The file's name (its last component) as UTF-8, for messages.
std::string displayName(const std::filesystem::path& path);

}  // namespace stagegen
