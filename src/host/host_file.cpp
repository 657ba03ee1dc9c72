#include "host/host_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "host/interruption_cleanup.hpp"
#include "host/shortened_mapping.hpp"
#include "host/stale_temporaries.hpp"
#include "host/tool_error.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include "host/windows_api.hpp"
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace stagegen {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Files are opened by host name: on Windows through the wide API, since the
// narrow one would read the name in the system code page.

// Opens an existing file for reading in byte mode, sharing it with other
// programs as fopen does.
FileHandle openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return FileHandle(_wfsopen(path.c_str(), L"rb", _SH_DENYNO));
#else
  return FileHandle(std::fopen(path.c_str(), "rb"));
#endif
}

#ifdef _WIN32
// The C library's error number for a Windows error, as the C runtime maps it.
int errorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
      return ENOMEM;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    default:
      return EINVAL;
  }
}
#endif

// Creates a new file for writing in byte mode; fails with EEXIST when the name
// is taken, so that no other file is ever overwritten.
FileHandle createNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
  // Not the "x" mode of fopen: msvcrt.dll, the C runtime of MinGW programs,
  // does not know it and empties an existing file. Others may read the file
  // but not write it; deleting it is allowed, so that a console control
  // handler can remove it while it is open (InterruptionCleanup).
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errorNumberOf(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileW(path.c_str());
    return nullptr;
  }
  FileHandle file(_fdopen(descriptor, "wb"));
  if (!file) {
    _close(descriptor);
    DeleteFileW(path.c_str());
  }
  return file;
#else
  return FileHandle(std::fopen(path.c_str(), "wbx"));
#endif
}

#if defined(__linux__) && defined(O_TMPFILE)
// The name by which a process reaches its open file `descriptor`.
std::string ownDescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// A file without a name in `folder`, which vanishes with the process however
// it ends; nothing when the file system (or an old kernel) does not offer one,
// or when it could not be given a name afterwards (no /proc).
FileHandle createUnnamedFileIn(const std::filesystem::path& folder) {
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return nullptr;
  }
  if (access(ownDescriptorPath(descriptor).c_str(), F_OK) != 0) {
    close(descriptor);
    return nullptr;
  }
  FileHandle file(fdopen(descriptor, "wb"));
  if (!file) {
    close(descriptor);
  }
  return file;
}

// Gives the unnamed file `file` the name `path`; fails with EEXIST when the
// name is taken. Returns 0 or the error number.
int linkUnnamedFile(std::FILE* file, const std::filesystem::path& path) {
  if (linkat(AT_FDCWD, ownDescriptorPath(fileno(file)).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}
#endif

// What went wrong, for the user, from a C library error number.
std::string describeError(int error) {
  switch (error) {
    case ENOENT:
      return "ファイルまたはフォルダーが見つかりません";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました";
    case EISDIR:
      return "同じ名前のフォルダーがあります";
    case ENOSPC:
      return "ディスクの空き容量が足りません";
    case EROFS:
      return "読み取り専用の場所です";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case EIO:
      return "入出力エラーが発生しました";
    default:
      return "エラー番号 " + std::to_string(error);
  }
}

// Makes the written file durable before the rename publishes it. Returns 0
// or the error number of the failure.
int flushAndSync(std::FILE* file) {
  if (std::fflush(file) != 0) {
    return errno != 0 ? errno : EIO;
  }
#ifdef _WIN32
  if (_commit(_fileno(file)) != 0) {
    return errno != 0 ? errno : EIO;
  }
#else
  if (fsync(fileno(file)) != 0) {
    return errno != 0 ? errno : EIO;
  }
#endif
  return 0;
}

// Writes `contents` unless an earlier write failed; keeps the error number of
// the first failure.
void writeUnlessFailed(std::FILE* file, ByteSpan contents, int& writeError) {
  if (writeError == 0 && !contents.empty() &&
      std::fwrite(contents.data(), 1, contents.size(), file) != contents.size()) {
    writeError = errno != 0 ? errno : EIO;
  }
}

// Asks the system to start writing a large result to the disk while the rest
// is still being written, so that the flush before the rename finds most of
// it written already. Only a hint: Linux only, and its failure changes
// nothing, since the flush makes the file durable all the same.
class WriteBackHint {
 public:
  explicit WriteBackHint([[maybe_unused]] std::FILE* file) {
#ifdef __linux__
    file_ = file;
#endif
  }

  // After `size` more bytes were written; keeps the error number of a
  // failure to pass on the buffered bytes in writeError, as a write does.
  void written([[maybe_unused]] std::size_t size, [[maybe_unused]] int& writeError) {
#ifdef __linux__
    pending_ += size;
    if (writeError == 0 && pending_ >= hintSize) {
      if (std::fflush(file_) != 0) {
        writeError = errno != 0 ? errno : EIO;
        return;
      }
      static_cast<void>(sync_file_range(fileno(file_), static_cast<off_t>(start_), static_cast<off_t>(pending_),
                                        SYNC_FILE_RANGE_WRITE));
      start_ += pending_;
      pending_ = 0;
    }
#endif
  }

 private:
#ifdef __linux__
  static constexpr std::size_t hintSize = std::size_t{8} << 20;
  std::FILE* file_ = nullptr;
  std::size_t start_ = 0;
  std::size_t pending_ = 0;
#endif
};

// What replaceFileWith writes for `writeContents`: each chunk to the file,
// with the early write-back hint.
std::function<void(std::FILE*, int&)> writeThroughHint(const std::function<void(const ByteSink& write)>& writeContents) {
  return [&writeContents](std::FILE* file, int& writeError) {
    WriteBackHint hint(file);
    writeContents([file, &writeError, &hint](ByteSpan chunk) {
      writeUnlessFailed(file, chunk, writeError);
      hint.written(chunk.size(), writeError);
    });
  };
}

#ifdef _WIN32
// Another program (a virus scanner, or the editor itself) may hold the old
// result open for a moment; Windows then refuses to replace it. Such a lock is
// waited out for a short, bounded time.
bool isLock(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
constexpr int moveAttempts = 20;
constexpr DWORD pauseBetweenMoveAttempts = 100;  // milliseconds: about two seconds in all
#endif

// Gives the temporary file the result's name, replacing an existing result in
// one step. Returns an empty string or the reason for the failure.
std::string moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path) {
#ifdef _WIN32
  DWORD error = 0;
  for (int attempt = 0; attempt < moveAttempts; ++attempt) {
    if (attempt > 0) {
      Sleep(pauseBetweenMoveAttempts);
    }
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    error = GetLastError();
    if (!isLock(error)) {
      break;
    }
  }
  if (isLock(error)) {
    return "ほかのプログラム（エディターなど）がファイルを開いたままです";
  }
  if (error == ERROR_DISK_FULL) {
    return describeError(ENOSPC);
  }
  return "Windows のエラー番号 " + std::to_string(error);
#else
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    return describeError(errno);
  }
  return {};
#endif
}

// Windows does not replace a file marked read-only; that mark is the user's
// wish to keep the file, so it is reported rather than cleared.
bool isMarkedReadOnly([[maybe_unused]] const std::filesystem::path& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
  return false;
#endif
}

// Replaces `path` with what `writeAll(file, writeError)` writes to a
// temporary file beside it, which then takes the result's name in one step.
// `writeAll` keeps the error number of the first failed write in writeError.
void replaceFileWith(const std::filesystem::path& path,
                     const std::function<void(std::FILE* file, int& writeError)>& writeAll,
                     [[maybe_unused]] bool unnamedAllowed) {
  const std::string name = displayName(path);
  const auto cannotWrite = [&name](const std::string& reason) {
    return ToolError(ExitStatus::cannotWrite, name + ": 結果ファイルを書き込めません（" + reason + "）。");
  };

  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw cannotWrite("同じ名前のフォルダーがあります");
  }
  if (isMarkedReadOnly(path)) {
    throw cannotWrite("読み取り専用のファイルです");
  }

  // Earlier runs killed before they could clean up (or power lost) may have
  // left temporary files of this result; their processes are gone.
  removeStaleTemporaries(path);

  InterruptionCleanup cleanup;
  // A name given to the temporary file, in the attempt's turn, by `nameFile`
  // (creating a named file, or linking the unnamed one); 0 or an error number.
  std::filesystem::path temporary;
  const auto takeFreeName = [&](const std::function<int(const std::filesystem::path&)>& nameFile) {
    int failure = EEXIST;
    for (unsigned attempt = 0; failure == EEXIST && attempt < 100; ++attempt) {
      const std::filesystem::path candidate = temporaryPathBeside(path, currentProcessId(), attempt);
      cleanup.update([&] {
        failure = nameFile(candidate);
        if (failure == 0) {
          temporary = candidate;
        }
        return temporary;
      });
    }
    return failure;
  };
  const auto removeTemporary = [&] {
    cleanup.update([&] {
      if (!temporary.empty()) {
        std::filesystem::remove(temporary, error);
        temporary.clear();
      }
      return temporary;
    });
  };

  FileHandle file;
#if defined(__linux__) && defined(O_TMPFILE)
  // Where the file system allows it, the data go to a file without a name
  // until they are complete: a run killed meanwhile leaves nothing behind.
  if (unnamedAllowed) {
    file = createUnnamedFileIn(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  }
  const bool unnamed = file != nullptr;
#else
  const bool unnamed = false;
#endif
  if (!unnamed) {
    const int failure = takeFreeName([&file](const std::filesystem::path& candidate) {
      errno = 0;
      file = createNewFile(candidate);
      return file ? 0 : (errno != 0 ? errno : EIO);
    });
    if (!file) {
      throw cannotWrite(describeError(failure));
    }
  }

  int writeError = 0;
  try {
    writeAll(file.get(), writeError);
  } catch (...) {
    file.reset();
    removeTemporary();
    throw;
  }
  if (writeError == 0) {
    writeError = flushAndSync(file.get());
  }
#if defined(__linux__) && defined(O_TMPFILE)
  if (unnamed && writeError == 0) {
    // A name beside the result first: linkat does not replace a file.
    writeError = takeFreeName([&file](const std::filesystem::path& candidate) {
      return linkUnnamedFile(file.get(), candidate);
    });
  }
#endif
  if (std::fclose(file.release()) != 0 && writeError == 0) {
    writeError = errno != 0 ? errno : EIO;
  }
  std::string reason = writeError != 0 ? describeError(writeError) : std::string();
  if (writeError == 0) {
    cleanup.update([&] {
      reason = moveIntoPlace(temporary, path);
      if (reason.empty()) {
        temporary.clear();
      }
      return temporary;
    });
  }
  if (!reason.empty()) {
    removeTemporary();
    throw cannotWrite(reason);
  }
}

}  // namespace

std::filesystem::path hostPath(std::string_view utf8Name) {
  std::u8string name;
  name.reserve(utf8Name.size());
  for (const char byte : utf8Name) {
    name.push_back(static_cast<char8_t>(byte));
  }
  return std::filesystem::path(name);
}

std::string displayName(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  std::string text;
  text.reserve(name.size());
  for (const char8_t byte : name) {
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

std::optional<ByteBuffer> readOptionalInputFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  return readInputFile(path);
}

namespace {

// Opens an input file for reading; a missing or unreadable file, or a folder
// in its place, is the ToolError that readInputFile describes.
FileHandle openInputFile(const std::filesystem::path& path) {
  const std::string name = displayName(path);
  const auto cannotRead = [&name](const std::string& reason) {
    return ToolError(ExitStatus::missingInput, name + ": 入力ファイルを読み込めません（" + reason + "）。");
  };

  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw ToolError(ExitStatus::missingInput, name + ": 入力ファイルが見つかりません。");
  }
  if (status.type() == std::filesystem::file_type::directory) {
    throw cannotRead("ファイルではなくフォルダーです");
  }

  errno = 0;
  FileHandle file = openForReading(path);
  if (!file) {
    throw cannotRead(describeError(errno));
  }
  return file;
}

// The rest of an open input file.
ByteBuffer readOpenedFile(const std::filesystem::path& path, std::FILE* file) {
  std::error_code error;
  // Read straight into a buffer of the file's size, the one copy of its
  // bytes; a file that grows meanwhile is read to its end all the same.
  ByteBuffer contents;
  if (const auto size = std::filesystem::file_size(path, error); !error) {
    contents.resize(static_cast<std::size_t>(size));
  }
  constexpr std::size_t minimumGrowth = 1 << 16;
  std::size_t filled = 0;
  for (;;) {
    if (filled < contents.size()) {
      filled += std::fread(contents.data() + filled, 1, contents.size() - filled, file);
    }
    if (filled < contents.size()) {
      break;
    }
    const int next = std::fgetc(file);
    if (next == EOF) {
      break;
    }
    contents.resize(filled + std::max(filled / 2, minimumGrowth));
    contents[filled++] = static_cast<Byte>(next);
  }
  contents.resize(filled);
  if (std::ferror(file) != 0) {
    throw ToolError(ExitStatus::missingInput, displayName(path) + ": 入力ファイルを読み込めません（" +
                                                  describeError(errno != 0 ? errno : EIO) + "）。");
  }
  return contents;
}

}  // namespace

ByteBuffer readInputFile(const std::filesystem::path& path) {
  const FileHandle file = openInputFile(path);
  return readOpenedFile(path, file.get());
}

void UnmapFile::operator()([[maybe_unused]] const Byte* bytes) const noexcept {
#ifndef _WIN32
  munmap(const_cast<Byte*>(bytes), size);
#endif
}

InputFileBytes mapInputFile(const std::filesystem::path& path) {
  const FileHandle file = openInputFile(path);
  InputFileBytes input;
#ifndef _WIN32
  // The mapped pages are the system's cached ones: no buffer to clear and no
  // copy. An empty file cannot be mapped; it is read, as is any file that
  // the system will not map.
  struct stat status {};
  const int descriptor = fileno(file.get());
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    const auto size = static_cast<std::size_t>(status.st_size);
#ifdef MAP_POPULATE
    constexpr int flags = MAP_PRIVATE | MAP_POPULATE;  // the whole file is read at once
#else
    constexpr int flags = MAP_PRIVATE;
#endif
    void* const mapped = mmap(nullptr, size, PROT_READ, flags, descriptor, 0);
    if (mapped != MAP_FAILED) {
      reportShortenedMapping(displayName(path));
      input.mapped_ = std::unique_ptr<const Byte, UnmapFile>(static_cast<const Byte*>(mapped), UnmapFile{size});
      return input;
    }
  }
#endif
  input.read_ = readOpenedFile(path, file.get());
  return input;
}

void replaceFileAtomically(const std::filesystem::path& path,
                           const std::function<void(const ByteSink& write)>& writeContents) {
  replaceFileWith(path, writeThroughHint(writeContents), true);
}

void replaceFileAtomicallyThroughNamedTemporary(const std::filesystem::path& path,
                                                const std::function<void(const ByteSink& write)>& writeContents) {
  replaceFileWith(path, writeThroughHint(writeContents), false);
}

}  // namespace stagegen
