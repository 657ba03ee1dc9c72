#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/tool_error.hpp"
#include "files/file_error.hpp"
#include "files/file_handle.hpp"

namespace stagegen {

// What holds a result's name when a run comes to write it; a name that
// symbolic links lead on is taken for what they reach.
enum class ResultPlace {
  fileOrNothing,   // a regular file, or nothing yet: the result replaces it
  folder,          // a folder
  device,          // a character or block device, as /dev/null
  pipe,            // a FIFO
  socket,          // a socket
  standardOutput,  // the run's own standard output, reached through a link (/dev/stdout with "> out.json")
  standardError,   // the same of standard error
};

// Where `path` leads (result_place_posix.cpp, result_place_windows.cpp). A
// link that reaches the file or the socket that is the run's standard output
// or error names that stream; a device or a pipe is told as what it is.
ResultPlace resultPlaceOf(const std::filesystem::path& path);

// Whether a text result is written through to what is in its place: a
// stream, whose bytes go on as they are written and cannot be replaced.
bool isWrittenThrough(ResultPlace place);

// Opens what is in a written-through place for writing, without creating or
// truncating anything: the standard stream itself, or the device or pipe
// that the path reaches (a pipe without a reader is waited for, as any
// program that writes to it waits). Nothing when the path now leads to a
// regular file, which is then replaced as any other.
FileResult<FileHandle> openWrittenThrough(const std::filesystem::path& path, ResultPlace place);

// Why no result can take the place, in the words of resultCannotBeWritten:
// "ファイルではなく、デバイスです"; nothing for fileOrNothing.
std::optional<std::string> whyPlaceTakesNoResult(ResultPlace place);

// The one failure of a result that cannot be written: "<name>: 結果ファイル
// を書き込めません（<reason>）。", with ExitStatus::cannotWrite.
ToolError resultCannotBeWritten(const std::filesystem::path& path, const std::string& reason,
                                ErrorKind kind = ErrorKind::byStatus);

}  // namespace stagegen
