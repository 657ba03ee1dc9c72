/*
 * Turns a Win32 handle into a C stream by way of a descriptor. Ownership moves on with each step
 * that succeeds, so a failure closes what the step before it left.
 */
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>

#include "files/handle_stream.hpp"

namespace stagegen {

FileResult<FileHandle> streamOfHandle(HANDLE handle, bool forWriting) {
  errno = 0;
  const int descriptor =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), (forWriting ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (descriptor < 0) {
    // Saved before the close, which may overwrite errno.
    const FileError error = FileError::ofErrno();
    CloseHandle(handle);
    return error;
  }
  FileHandle file(_fdopen(descriptor, forWriting ? "wb" : "rb"));
  if (!file) {
    const FileError error = FileError::ofErrno();
    _close(descriptor);
    return error;
  }
  return file;
}

}  // namespace stagegen
