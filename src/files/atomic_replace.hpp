#pragma once

#include <filesystem>
#include <functional>

#include "base/bytes.hpp"

namespace stagegen {

// Replaces `path` atomically with the bytes that `writeContents` passes to
// `write`, chunk by chunk, so that a large result is never held whole in
// memory: the bytes go to a temporary file in the same folder, which then
// takes the result's name in one step. On any failure, or when
// `writeContents` throws, the temporary file is removed, an earlier result is
// left as it was, and the failure is a ToolError with ExitStatus::cannotWrite
// (or the exception thrown).
//
// The new result keeps the permission bits of the earlier one. A link in the
// result's place (symbolic or hard) is not written through: the name then
// belongs to a new file, and the file that the link reached is left as it was.
// Only a file is replaced: a folder, a device, a FIFO, a socket or a standard
// stream in the result's place (ResultPlace), found there first or when the
// result is complete, is a failure, and stays.
//
// A run killed at any moment leaves the earlier result or the new one, whole.
// On Linux the temporary file has no name until it is complete (O_TMPFILE,
// where the file system offers it), so a kill while it is written leaves
// nothing behind; it is then linked to a free name beside the result and
// renamed into place, since no call links over an existing name. Elsewhere,
// and between that link and the rename, it is
// "<result>.<process id>-<attempt>.tmp": an interruption
// (Ctrl+C, the console window closed, SIGINT, SIGTERM, SIGHUP) removes it,
// and the next replace of the same result removes those that killed runs
// left.
void replaceFileAtomically(const std::filesystem::path& path,
                           const std::function<void(const ByteSink& write)>& writeContents);

// replaceFileAtomically, always through a named temporary file, as on a file
// system without unnamed files: for the tests of that way.
void replaceFileAtomicallyThroughNamedTemporary(const std::filesystem::path& path,
                                                const std::function<void(const ByteSink& write)>& writeContents);

// The moments of a replace at which a test can act, to change an input
// while a run writes its result, say.
enum class ReplaceMoment {
  beforeWriting,     // the temporary file is created, nothing is written yet
  afterFirstChunk,   // the first chunk of the result is written
  beforePublishing,  // the whole result is written, it has not taken its name yet
};

// For tests only: `hook` is called at each of those moments of every replace
// from now on (an empty function: none).
void setReplaceMomentHook(std::function<void(ReplaceMoment)> hook);

}  // namespace stagegen
