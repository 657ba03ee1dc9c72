#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "host/bytes.hpp"

namespace stagegen {

// How far the check of a template stage has come.
struct StageCheckProgress {
  // The number of the palette's characters, once the check has reached them,
  // and whether everything in front of the first is canonical.
  std::optional<std::size_t> characterCount;
  bool canonicalBeforeCharacters = true;
  // The palette's characters checked so far, and the notices met so far.
  std::vector<CheckedElement> characters;
  std::vector<CheckedNotice> notices;
  // Once the whole Stage record has been checked: where it ends, and whether
  // everything but the palette's characters is canonical.
  bool ended = false;
  std::size_t recordEnd = 0;
  bool canonical = true;
};

// The check of a template stage (see RecordChecker, which watches the
// palette's characters), run on a thread of its own, so that a palette run
// can generate and write its result while the rest of the stage is checked.
// The check reports its notices to its sink as it meets them; the waiting
// calls below tell its progress to one other thread, and a failed check is
// their failure. The stage's bytes must outlive the check.
class StageCheck {
 public:
  StageCheck(ByteSpan bytes, std::string fileName, NoticeSink notices);
  // Waits until the check has ended.
  ~StageCheck();
  StageCheck(const StageCheck&) = delete;
  StageCheck& operator=(const StageCheck&) = delete;

  // The progress once `reached` holds of it, or once the check has ended.
  // Unless `reached` holds of the progress seen already, throws the check's
  // failure (an InputError, or whatever else stopped it) if it has failed,
  // whether or not `reached` would hold. Every call gives the same progress,
  // brought up to date by the calls that find `reached` not holding of it;
  // its lists only grow.
  const StageCheckProgress& waitUntil(const std::function<bool(const StageCheckProgress&)>& reached) const;

  // The progress at its end.
  const StageCheckProgress& ended() const {
    return waitUntil([](const StageCheckProgress& progress) { return progress.ended; });
  }

 private:
  using Reached = std::function<bool(const StageCheckProgress&)>;

  void run();
  void step(const RecordChecker& checker);
  void publish(const RecordChecker& checker, bool ended);

  const ByteSpan bytes_;
  const std::string fileName_;
  const NoticeSink notices_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // Guarded by mutex_: what the check has published, its failure, and what
  // the waiting thread waits for.
  StageCheckProgress shared_;
  std::exception_ptr failure_;
  mutable const Reached* awaited_ = nullptr;
  // The check publishes each step while a thread waits, and otherwise in
  // pieces of the file, which costs it little.
  mutable std::atomic<bool> waiting_ = false;
  std::size_t publishedUpTo_ = 0;  // the checking thread's own

  // The waiting thread's copy of shared_, brought up to date under mutex_.
  mutable StageCheckProgress seen_;
  std::thread thread_;
};

}  // namespace stagegen
