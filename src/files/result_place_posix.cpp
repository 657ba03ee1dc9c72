#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <utility>

#include "files/result_place.hpp"

namespace stagegen {
namespace {

bool isSameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

ResultPlace resultPlaceOf(const std::filesystem::path& path) {
  struct stat reached {};
  if (stat(path.c_str(), &reached) != 0) {
    // Nothing there, or nothing that can be reached: replacing it tells why.
    return ResultPlace::fileOrNothing;
  }
  if (S_ISDIR(reached.st_mode)) {
    return ResultPlace::folder;
  }
  if (S_ISCHR(reached.st_mode) || S_ISBLK(reached.st_mode)) {
    return ResultPlace::device;
  }
  if (S_ISFIFO(reached.st_mode)) {
    return ResultPlace::pipe;
  }
  // /dev/stdout and /dev/fd/1 are links to the stream's own file: replacing
  // the link would put a file in the system's place of it.
  struct stat own {};
  if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    for (const auto& [descriptor, place] : {std::pair(STDOUT_FILENO, ResultPlace::standardOutput),
                                            std::pair(STDERR_FILENO, ResultPlace::standardError)}) {
      struct stat stream {};
      if (fstat(descriptor, &stream) == 0 && isSameFile(stream, reached)) {
        return place;
      }
    }
  }
  return S_ISSOCK(reached.st_mode) ? ResultPlace::socket : ResultPlace::fileOrNothing;
}

FileResult<FileHandle> openWrittenThrough(const std::filesystem::path& path, ResultPlace place) {
  const bool standardStream = place == ResultPlace::standardOutput || place == ResultPlace::standardError;
  // A standard stream is written through its own descriptor, at its own
  // place in the file (after what "> out.json" or ">> log" has there).
  const int descriptor =
      standardStream ? fcntl(place == ResultPlace::standardOutput ? STDOUT_FILENO : STDERR_FILENO, F_DUPFD_CLOEXEC, 0)
                     : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return FileError::ofErrno();
  }
  struct stat opened {};
  if (fstat(descriptor, &opened) != 0) {
    const FileError error = FileError::ofErrno();
    close(descriptor);
    return error;
  }
  if (!standardStream && S_ISREG(opened.st_mode)) {
    // A file has taken the device's or pipe's place meanwhile.
    close(descriptor);
    return FileHandle();
  }
  FileHandle file(fdopen(descriptor, "wb"));
  if (!file) {
    const FileError error = FileError::ofErrno();
    close(descriptor);
    return error;
  }
  return file;
}

}  // namespace stagegen
