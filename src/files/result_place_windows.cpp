#include <cwctype>
#include <string>
#include <system_error>

#include "files/handle_stream.hpp"
#include "files/result_place.hpp"

namespace stagegen {

namespace {

// Whether the path is in the namespace of named pipes ("\\.\pipe\..."): one
// is not opened to look at it, since opening one connects to its server.
bool isPipeName(const std::filesystem::path& path) {
  std::wstring name = path.native();
  for (wchar_t& letter : name) {
    letter = letter == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(letter));
  }
  return name.starts_with(L"\\\\.\\pipe\\") || name.starts_with(L"\\\\?\\pipe\\");
}

}  // namespace

// Windows names its devices (NUL, CON) apart from files: the file system
// knows no such name, but opening it reaches the device. A link that
// reaches a standard stream is not known there.
ResultPlace resultPlaceOf(const std::filesystem::path& path) {
  if (isPipeName(path)) {
    return ResultPlace::pipe;
  }
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory:
      return ResultPlace::folder;
    case std::filesystem::file_type::regular:
      return ResultPlace::fileOrNothing;
    default:
      break;
  }
  // Opened for no access at all, which a device allows and which changes
  // nothing.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return ResultPlace::fileOrNothing;
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_CHAR ? ResultPlace::device : ResultPlace::fileOrNothing;
}

FileResult<FileHandle> openWrittenThrough(const std::filesystem::path& path, ResultPlace /*place*/) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return FileError::ofWindowsError(GetLastError());
  }
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    // A file has taken the device's or pipe's place meanwhile.
    CloseHandle(handle);
    return FileHandle();
  }
  return streamOfHandle(handle, true);
}

}  // namespace stagegen
