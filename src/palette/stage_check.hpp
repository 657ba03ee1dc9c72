#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"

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

// A point of the check to wait for: the palette's characters reached, at
// least `characters` of them checked, and the check at `offset` or behind,
// unless all of them are checked.
struct StageCheckPoint {
  std::size_t characters = 0;
  std::size_t offset = 0;

  bool reachedBy(const StageCheckProgress& progress) const noexcept;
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

  // The progress once the check has reached `point`, or has ended. Unless
  // the progress seen already has reached it, throws the check's failure (an
  // InputError, or whatever else stopped it) if it has failed. Every call
  // gives the same progress, brought up to date by the calls that wait; its
  // lists only grow.
  const StageCheckProgress& waitUntil(StageCheckPoint point) const;
  // The progress at the end of the check; throws its failure as above.
  const StageCheckProgress& ended() const;

 private:
  void run();
  void step(const RecordChecker& checker);
  void publish(const RecordChecker& checker, bool ended);
  const StageCheckProgress& waitFor(StageCheckPoint point, bool toTheEnd) const;

  const ByteSpan bytes_;
  const std::string fileName_;
  const NoticeSink notices_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // Guarded by mutex_: what the check has published, and its failure.
  StageCheckProgress shared_;
  std::exception_ptr failure_;
  // The point a thread waits for, which the check publishes as soon as it
  // has reached: set, under mutex_, before `waiting_`.
  mutable std::atomic<bool> waiting_ = false;
  mutable std::atomic<std::size_t> awaitedCharacters_ = 0;
  mutable std::atomic<std::size_t> awaitedOffset_ = 0;

  // The waiting thread's copy of shared_, brought up to date under mutex_.
  mutable StageCheckProgress seen_;
  std::thread thread_;
};

}  // namespace stagegen
