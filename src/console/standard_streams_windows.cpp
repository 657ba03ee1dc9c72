#include <fcntl.h>
#include <io.h>

#include <cstdint>

#include "console/standard_streams.hpp"
#include "process/windows_api.hpp"

namespace stagegen {
namespace {

bool isMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

}  // namespace

bool keepStandardStreamsOpen() {
  constexpr DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool open = true;
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    // The C runtime's descriptor first: a free one would be given to the
    // next file opened.
    if (isMissing(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)))) {
      const int null = _open("NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
      if (null < 0) {
        open = false;
        continue;
      }
      if (null != descriptor) {
        const bool moved = _dup2(null, descriptor) == 0;
        _close(null);
        if (!moved) {
          open = false;
          continue;
        }
      }
    }
    // The console functions and child processes go by the handle.
    const DWORD which = handles[descriptor];
    if (isMissing(GetStdHandle(which))) {
      SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
    }
  }
  return open;
}

}  // namespace stagegen
