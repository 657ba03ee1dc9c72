#pragma once

#include <filesystem>
#include <functional>

namespace stagegen {

// Removes a named temporary file when the run is interrupted while the object
// lives: Ctrl+C, Ctrl+Break or the console window closed on Windows, SIGHUP,
// SIGINT or SIGTERM on POSIX. The process then ends as it would have without
// the object. (A hard kill cannot be caught; removeStaleTemporaries clears up
// after it.) One object at a time per process.
class InterruptionCleanup {
 public:
  InterruptionCleanup();
  ~InterruptionCleanup();
  InterruptionCleanup(const InterruptionCleanup&) = delete;
  InterruptionCleanup& operator=(const InterruptionCleanup&) = delete;

  // Runs `change`, which creates, renames or removes the temporary file, with
  // interruptions held back, so that an interruption never meets the file and
  // the name to remove out of step. What `change` returns is the file to
  // remove from then on (an empty path: none).
  void update(const std::function<std::filesystem::path()>& change);
};

// Removes the named temporary file of the InterruptionCleanup alive now, if
// any, for a run that is about to end at once in another way (a signal of
// its own, a failure that cannot be unwound). Safe in a signal handler on
// POSIX, on any thread, also while another thread calls update().
void removePendingTemporaryNow() noexcept;

}  // namespace stagegen
