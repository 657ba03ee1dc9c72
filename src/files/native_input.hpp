#pragma once

// The platform's part of reading an input file (native_input_posix.cpp,
// native_input_windows.cpp): opening it, and what the system tells of it.

#include <cstdint>
#include <filesystem>

#include "files/file_error.hpp"
#include "files/file_handle.hpp"

namespace stagegen {

// One state of a file: which file it is, its size, its links and the times
// of its last write and last change.
struct FileVersion {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::uint64_t links = 0;
  std::int64_t modified = 0;  // in the system's units
  std::int64_t changed = 0;
};

// Whether another program may have changed the file's contents from `then`
// to `now`: written to, cut or extended it. A write time can be set back (a
// copy that keeps times does so), a change time cannot, and every write moves
// it on: a change time that moved counts whenever the file still has a name,
// also when it gained one (a hard link made to hide a write). Only a file
// that lost its last name (another file renamed into its place, as editors
// save) may have it ignored: that rename moved it. A chmod or a rename of
// the file itself counts, since nothing tells it from a write.
bool contentsMayDiffer(const FileVersion& then, const FileVersion& now);

enum class InputKind { regularFile, folder, other };

struct InputState {
  InputKind kind = InputKind::other;
  FileVersion version;
};

// Opens an existing file for reading in byte mode, sharing it with other
// programs. It does not wait for a writer when the name is that of a pipe.
FileResult<FileHandle> openForReading(const std::filesystem::path& path);

// What the open file is, and its state now.
FileResult<InputState> stateOf(std::FILE* file);

}  // namespace stagegen
