#include <io.h>

#include "files/handle_stream.hpp"
#include "files/native_replace.hpp"

namespace stagegen {
namespace {

// Another program (a virus scanner, or the editor itself) may hold the old
// result open for a moment; Windows then refuses to replace it. Such a lock is
// waited out for a short, bounded time.
bool isLock(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
constexpr int moveAttempts = 20;
constexpr DWORD pauseBetweenMoveAttempts = 100;  // milliseconds: about two seconds in all

}  // namespace

FileResult<FileHandle> createNewFile(const std::filesystem::path& path) {
  // Not the "x" mode of fopen: msvcrt.dll, the C runtime of MinGW programs,
  // does not know it and empties an existing file. Others may read the file
  // but not write it; deleting it is allowed, so that a console control
  // handler can remove it while it is open (InterruptionCleanup).
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return FileError::ofWindowsError(GetLastError());
  }
  FileResult<FileHandle> file = streamOfHandle(handle, true);
  if (!file.succeeded()) {
    DeleteFileW(path.c_str());
  }
  return file;
}

FileHandle createUnnamedFileIn(const std::filesystem::path& /*folder*/) { return nullptr; }

FileFailure nameUnnamedFile(std::FILE* /*file*/, const std::filesystem::path& /*path*/) {
  return FileError::ofWindowsError(ERROR_NOT_SUPPORTED);
}

bool takesWriteBackHints() { return false; }

int writeBackHandle(std::FILE* /*file*/) { return -1; }

void startWritingBack(int /*handle*/, std::size_t /*start*/, std::size_t /*length*/) {}

FileFailure flushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0 || _commit(_fileno(file)) != 0) {
    return FileError::ofErrno();
  }
  return std::nullopt;
}

FileFailure moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  DWORD error = 0;
  for (int attempt = 0; attempt < moveAttempts; ++attempt) {
    if (attempt > 0) {
      Sleep(pauseBetweenMoveAttempts);
    }
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return std::nullopt;
    }
    error = GetLastError();
    if (!isLock(error)) {
      break;
    }
  }
  // A refusal that outlasts the wait is told as the lock that causes it.
  return FileError::ofWindowsError(isLock(error) ? ERROR_SHARING_VIOLATION : error);
}

bool isMarkedReadOnly(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A new file takes the folder's access rules; Windows has no permission bits
// to carry over.
std::optional<unsigned> permissionsOf(const std::filesystem::path& /*path*/) { return std::nullopt; }

void givePermissions(std::FILE* /*file*/, unsigned /*permissions*/) {}

}  // namespace stagegen
