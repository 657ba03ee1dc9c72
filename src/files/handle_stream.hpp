#pragma once

// Windows only: C library streams over Windows handles.
#include "files/file_error.hpp"
#include "files/file_handle.hpp"
#include "process/windows_api.hpp"

namespace stagegen {

// A byte-mode stream ("rb" or "wb") that owns the open file `handle`; on
// failure the handle is closed.
FileResult<FileHandle> streamOfHandle(HANDLE handle, bool forWriting);

}  // namespace stagegen
