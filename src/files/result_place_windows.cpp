#include <system_error>

#include "files/handle_stream.hpp"
#include "files/result_place.hpp"

namespace stagegen {

// Windows names its devices (NUL, CON) and pipes (\\.\pipe\...) apart from
// files; a link that reaches a standard stream is not known there.
ResultPlace resultPlaceOf(const std::filesystem::path& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory:
      return ResultPlace::folder;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return ResultPlace::device;
    case std::filesystem::file_type::fifo:
      return ResultPlace::pipe;
    case std::filesystem::file_type::socket:
      return ResultPlace::socket;
    default:
      return ResultPlace::fileOrNothing;
  }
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
