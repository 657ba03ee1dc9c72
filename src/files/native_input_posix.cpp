/*
 * Opens an input and tells its kind and version through POSIX calls. openForReading gives a
 * blocking stream; stateOf can be asked of it again and again, so that contentsMayDiffer can
 * compare the versions.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/native_input.hpp"

namespace stagegen {
namespace {

// For example, 2 s and 5 ns give 2000000005.
std::int64_t nanosecondsOf(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + static_cast<std::int64_t>(time.tv_nsec);
}

}  // namespace

FileResult<FileHandle> openForReading(const std::filesystem::path& path) {
  // Not blocking: opening a FIFO for reading would otherwise wait for a
  // writer, possibly forever, before its kind could be seen.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return FileError::ofErrno();
  }
  // The flag served the open alone; later reads should wait for data as usual. The other status
  // flags are kept.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const FileError error = FileError::ofErrno();
    close(descriptor);
    return error;
  }
  // fdopen takes over the descriptor only when it succeeds, so a failure must close it here.
  FileHandle file(fdopen(descriptor, "rb"));
  if (!file) {
    const FileError error = FileError::ofErrno();
    close(descriptor);
    return error;
  }
  return file;
}

FileResult<InputState> stateOf(std::FILE* file) {
  struct stat status {};
  // Asks about the open file, not its name, so a rename cannot lead it to another file.
  if (fstat(fileno(file), &status) != 0) {
    return FileError::ofErrno();
  }
  InputState state;
  state.kind = S_ISREG(status.st_mode)   ? InputKind::regularFile
               : S_ISDIR(status.st_mode) ? InputKind::folder
                                         : InputKind::other;
  state.version.volume = static_cast<std::uint64_t>(status.st_dev);
  state.version.file = static_cast<std::uint64_t>(status.st_ino);
  state.version.size = static_cast<std::uint64_t>(status.st_size);
  state.version.links = static_cast<std::uint64_t>(status.st_nlink);
#ifdef __APPLE__
  state.version.modified = nanosecondsOf(status.st_mtimespec);
  state.version.changed = nanosecondsOf(status.st_ctimespec);
#else
  state.version.modified = nanosecondsOf(status.st_mtim);
  state.version.changed = nanosecondsOf(status.st_ctim);
#endif
  return state;
}

}  // namespace stagegen
