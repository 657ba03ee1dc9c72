/*
 * Supplies the POSIX steps of replacing a file: create it under a name or, on Linux, without one,
 * flush it, then name it or rename it into place. The functions share no state, so the order is up
 * to the caller. Where the system lacks unnamed files or write-back hints, the functions return
 * null, an error or false, or do nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/native_replace.hpp"

namespace stagegen {
namespace {

#if defined(__linux__) && defined(O_TMPFILE)
// The name by which a process reaches its open file `descriptor`.
std::string ownDescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
#endif

// Leaves out the set-user-ID, set-group-ID and sticky bits: a result of mode 04755 is carried over
// as 0755.
constexpr mode_t permissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

}  // namespace

FileResult<FileHandle> createNewFile(const std::filesystem::path& path) {
  errno = 0;
  // The "x" makes the check for a taken name and the creation one step, so a file that appears in
  // between is not emptied.
  FileHandle file(std::fopen(path.c_str(), "wbx"));
  if (!file) {
    return FileError::ofErrno();
  }
  return file;
}

FileHandle createUnnamedFileIn([[maybe_unused]] const std::filesystem::path& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
  // O_EXCL is left out because with O_TMPFILE it would forbid naming the file later.
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return nullptr;
  }
  // It could not be given a name afterwards without /proc.
  if (access(ownDescriptorPath(descriptor).c_str(), F_OK) != 0) {
    close(descriptor);
    return nullptr;
  }
  FileHandle file(fdopen(descriptor, "wb"));
  if (!file) {
    close(descriptor);
  }
  return file;
#else
  return nullptr;
#endif
}

FileFailure nameUnnamedFile([[maybe_unused]] std::FILE* file, [[maybe_unused]] const std::filesystem::path& path) {
#if defined(__linux__) && defined(O_TMPFILE)
  // The /proc entry is a symbolic link to the open file, and AT_SYMLINK_FOLLOW makes linkat name
  // that file instead of the entry. linkat does not replace an existing name but fails with
  // EEXIST.
  if (linkat(AT_FDCWD, ownDescriptorPath(fileno(file)).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return FileError::ofErrno();
  }
  return std::nullopt;
#else
  return FileError::ofErrorNumber(ENOTSUP);
#endif
}

bool takesWriteBackHints() {
#ifdef __linux__
  return true;
#else
  return false;
#endif
}

int writeBackHandle(std::FILE* file) { return fileno(file); }

void startWritingBack([[maybe_unused]] int handle, [[maybe_unused]] std::size_t start,
                      [[maybe_unused]] std::size_t length) {
#ifdef __linux__
  // This flag only starts the writing and does not wait for it, so flushToDisk is still needed for
  // durability.
  static_cast<void>(
      sync_file_range(handle, static_cast<off_t>(start), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE));
#endif
}

FileFailure flushToDisk(std::FILE* file) {
  // fflush must come first, as fsync covers only what has left the stream's buffer.
  if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
    return FileError::ofErrno();
  }
  return std::nullopt;
}

FileFailure moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  // Works only within one file system; across two it fails with EXDEV.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    return FileError::ofErrno();
  }
  return std::nullopt;
}

// rename depends on the folder's permissions, not on the write bits of the file it replaces.
bool isMarkedReadOnly(const std::filesystem::path& /*path*/) { return false; }

std::optional<unsigned> permissionsOf(const std::filesystem::path& path) {
  // Not through a link: a link in the result's place is replaced by a new
  // file, which owes nothing to the link's target.
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<unsigned>(status.st_mode & permissionBits);
}

void givePermissions(std::FILE* file, unsigned permissions) {
  static_cast<void>(fchmod(fileno(file), static_cast<mode_t>(permissions) & permissionBits));
}

}  // namespace stagegen
