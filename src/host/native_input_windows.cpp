#include <io.h>
#include <share.h>
#include <stdlib.h>

#include <cerrno>

#include "host/native_input.hpp"
#include "host/windows_api.hpp"

namespace stagegen {
namespace {

std::uint64_t combined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

}  // namespace

FileResult<FileHandle> openForReading(const std::filesystem::path& path) {
  // By the wide name: the narrow one would be read in the system code page.
  _doserrno = 0;
  errno = 0;
  FileHandle file(_wfsopen(path.c_str(), L"rb", _SH_DENYNO));
  if (!file) {
    // The Windows code where the system refused, else the C library's.
    if (_doserrno != 0) {
      return FileError::ofWindowsError(static_cast<std::uint32_t>(_doserrno));
    }
    return FileError::ofErrno();
  }
  return file;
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
