#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"

namespace stagegen {

// File names are UTF-8 in the source and in messages. The host receives them
// in its own form: unchanged on POSIX, UTF-16 through the wide API on Windows,
// so the Japanese names work whatever the system code page.
std::filesystem::path hostPath(std::string_view utf8Name);

// The file's name (its last component) as UTF-8, for messages.
std::string displayName(const std::filesystem::path& path);

// The whole file. A missing or unreadable file, or a folder in its place, is a
// ToolError with ExitStatus::missingInput.
ByteBuffer readInputFile(const std::filesystem::path& path);

// The whole file, or nothing when there is no file of that name. A file that
// exists but cannot be read is an error as above.
std::optional<ByteBuffer> readOptionalInputFile(const std::filesystem::path& path);

// Replaces `path` with `contents` atomically: the bytes go to a temporary file
// in the same folder, which then takes the result's name in one step. On any
// failure the temporary file is removed, an earlier result is left as it was,
// and a ToolError with ExitStatus::cannotWrite says why.
void replaceFileAtomically(const std::filesystem::path& path, ByteSpan contents);

// As replaceFileAtomically, for the contents that `writeContents` writes: they
// go on to the file in chunks of resultChunkSize bytes as they are written, so
// that a large result is never held whole in memory. When `writeContents`
// throws, the temporary file is removed and the earlier result is left as it
// was.
void replaceFileFromWriter(const std::filesystem::path& path,
                           const std::function<void(ByteWriter& writer)>& writeContents);

// Small enough to stay in the processor's cache between being written and
// being copied to the file.
inline constexpr std::size_t resultChunkSize = std::size_t{1} << 18;

}  // namespace stagegen
