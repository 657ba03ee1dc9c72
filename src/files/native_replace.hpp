#pragma once

// The platform's part of replacing a file atomically (native_replace_posix.cpp,
// native_replace_windows.cpp).

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "files/file_error.hpp"
#include "files/file_handle.hpp"

namespace stagegen {

// Creates a new file for writing in byte mode; fails with an error whose
// isNameTaken() holds when the name is taken, so that no other file is ever
// overwritten.
FileResult<FileHandle> createNewFile(const std::filesystem::path& path);

// A file without a name in `folder`, which vanishes with the process however
// it ends; nothing where the system or the file system does not offer one.
FileHandle createUnnamedFileIn(const std::filesystem::path& folder);

// Gives the unnamed file `file` the name `path`; fails with an error whose
// isNameTaken() holds when the name is taken.
FileFailure nameUnnamedFile(std::FILE* file, const std::filesystem::path& path);

// Whether the system takes the hint of startWritingBack.
bool takesWriteBackHints();

// What startWritingBack needs of `file`, taken on the thread that writes it,
// so that another thread can ask without touching the stream.
int writeBackHandle(std::FILE* file);

// Asks the system to start writing `length` bytes from `start` of the file
// of `handle` to the disk while the rest is still being written; only a
// hint, where the system takes one, and whether it was taken changes
// nothing. The bytes must have been passed on to the system (not held in the
// stream's buffer).
void startWritingBack(int handle, std::size_t start, std::size_t length);

// Makes the written file durable before it takes the result's name.
FileFailure flushToDisk(std::FILE* file);

// Gives the temporary file the result's name, replacing an existing result
// in one step.
FileFailure moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path);

// Whether the result is marked read-only in a way that stops its
// replacement (Windows); that mark is the user's wish to keep the file.
bool isMarkedReadOnly(const std::filesystem::path& path);

// The permission bits of the result, when it is a file (not a link) that
// has them; a new result takes them over.
std::optional<unsigned> permissionsOf(const std::filesystem::path& path);

// Gives the new file the permission bits `permissions`; a file system
// that refuses them leaves the file as it was created.
void givePermissions(std::FILE* file, unsigned permissions);

}  // namespace stagegen
