#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// The whole of an input file for as long as it lives, without a copy where
// the system allows: mapped into memory on POSIX systems, otherwise (and
// whenever mapping fails) read into a buffer.
struct UnmapFile {
  std::size_t size = 0;
  void operator()(const Byte* bytes) const noexcept;
};

class InputFileBytes {
 public:
  ByteSpan bytes() const noexcept { return mapped_ ? ByteSpan(mapped_.get(), mapped_.get_deleter().size) : read_; }

 private:
  friend InputFileBytes mapInputFile(const std::filesystem::path& path);

  std::unique_ptr<const Byte, UnmapFile> mapped_;
  ByteBuffer read_;
};

// The whole file, as readInputFile gives it and with the same errors. While
// it is mapped, the file must not be shortened by another program.
InputFileBytes mapInputFile(const std::filesystem::path& path);

// The whole file, or nothing when there is no file of that name. A file that
// exists but cannot be read is an error as above.
std::optional<ByteBuffer> readOptionalInputFile(const std::filesystem::path& path);

// Replaces `path` atomically with the bytes that `writeContents` passes to
// `write`, chunk by chunk, so that a large result is never held whole in
// memory: the bytes go to a temporary file in the same folder, which then
// takes the result's name in one step. On any failure, or when
// `writeContents` throws, the temporary file is removed, an earlier result is
// left as it was, and the failure is a ToolError with ExitStatus::cannotWrite
// (or the exception thrown).
//
// A run killed at any moment leaves the earlier result or the new one, whole.
// On Linux the temporary file has no name until it is complete (O_TMPFILE,
// where the file system offers it), so a kill leaves nothing behind.
// Elsewhere it is "<result>.<process id>-<attempt>.tmp": an interruption
// (Ctrl+C, the console window closed, SIGINT, SIGTERM, SIGHUP) removes it,
// and the next replace of the same result removes those that killed runs
// left.
void replaceFileAtomically(const std::filesystem::path& path,
                           const std::function<void(const ByteSink& write)>& writeContents);

// replaceFileAtomically, always through a named temporary file, as on a file
// system without unnamed files: for the tests of that way.
void replaceFileAtomicallyThroughNamedTemporary(const std::filesystem::path& path,
                                                const std::function<void(const ByteSink& write)>& writeContents);

}  // namespace stagegen
