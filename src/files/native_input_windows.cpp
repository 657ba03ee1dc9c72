#include <io.h>

#include <cstdint>

#include "files/handle_stream.hpp"
#include "files/native_input.hpp"

namespace stagegen {
namespace {

std::uint64_t combined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

}  // namespace

FileResult<FileHandle> openForReading(const std::filesystem::path& path) {
  // By the wide name: the narrow one would be read in the system code page.
  // Shared for everything, deleting too, as another program may want the
  // file while a run reads it.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return FileError::ofWindowsError(GetLastError());
  }
  return streamOfHandle(handle, false);
}

FileResult<InputState> stateOf(std::FILE* file) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  InputState state;
  // A console, a printer port or a pipe is no file to read whole.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return state;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  if (!GetFileInformationByHandle(handle, &information) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) {
    return FileError::ofWindowsError(GetLastError());
  }
  state.kind =
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? InputKind::folder : InputKind::regularFile;
  state.version.volume = information.dwVolumeSerialNumber;
  state.version.file = combined(information.nFileIndexHigh, information.nFileIndexLow);
  state.version.size = combined(information.nFileSizeHigh, information.nFileSizeLow);
  state.version.links = information.nNumberOfLinks;
  state.version.modified = times.LastWriteTime.QuadPart;
  state.version.changed = times.ChangeTime.QuadPart;
  return state;
}

}  // namespace stagegen
