#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/bytes.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "palette/append_only_list.hpp"

namespace stagegen {

// What the check of a whole Stage record found beyond its characters.
struct StageCheckEnd {
  std::size_t recordEnd = 0;  // the offset behind the record
  bool canonical = true;      // everything but the palette's characters
};

// The check of a template stage (see RecordChecker, which watches the
// palette's characters), run on a thread of its own, so that a palette run
// can generate and write its result while the rest of the stage is checked.
//
// The check is the one writer of what it finds, and tells how far it has
// come by one count, which the thread that uses its findings waits on. One
// thread at a time calls the functions below; each waits for the part of the
// check it needs, gives values, never a reference into what the check still
// writes, and first hands the check's notices met so far over to the sink,
// on the calling thread, in their order. A failed check is the failure of
// the first call that waits after it failed. The stage's bytes must outlive
// the check.
class StageCheck {
 public:
  StageCheck(ByteSpan bytes, std::string fileName, NoticeSink notices);
  // Waits until the check has ended. Notices that no call has handed over
  // are dropped.
  ~StageCheck();
  StageCheck(const StageCheck&) = delete;
  StageCheck& operator=(const StageCheck&) = delete;

  // The number of the palette's characters, and whether everything in front
  // of the first is canonical.
  std::size_t characterCount() const;
  bool canonicalBeforeCharacters() const;
  // The place of the character at `slot`, which must be below the count.
  CheckedElement character(std::size_t slot) const;
  // The notice at `index` in the order met, if it was met in front of `end`,
  // which must be where a character or the record that a call above told of
  // begins or ends.
  std::optional<CheckedNotice> noticeBefore(std::size_t index, std::size_t end) const;
  // What the end of the check tells.
  StageCheckEnd ended() const;

 private:
  enum Phase : std::uint64_t { checking, charactersReached, checked, failed };
  static constexpr std::uint64_t phaseBits = 2;
  static Phase phaseOf(std::uint64_t progress) noexcept { return static_cast<Phase>(progress & 3U); }
  static std::size_t charactersIn(std::uint64_t progress) noexcept { return progress >> phaseBits; }

  void run();
  void step(const RecordChecker& checker);
  void takeNotices(const RecordChecker& checker);
  void publish(Phase phase);
  // Waits until `reached` holds for the progress, or the check has ended;
  // hands the notices over, and throws the failure of a failed check.
  template <class Reached>
  void waitUntil(Reached reached) const;

  const ByteSpan bytes_;
  const std::string fileName_;
  const NoticeSink sink_;

  // Written by the check alone, and read elsewhere only as far as progress_
  // tells: the count and the flag once the characters are reached, as many
  // characters as it counts, and the end once the check has ended.
  std::size_t characterCount_ = 0;
  bool canonicalBeforeCharacters_ = true;
  AppendOnlyList<CheckedElement> characters_;
  AppendOnlyList<CheckedNotice> notices_;
  StageCheckEnd end_;
  std::exception_ptr failure_;
  std::size_t publishedEnd_ = 0;  // behind the characters of the last publishing
  // The characters checked, shifted left by phaseBits, and the Phase; the
  // notices met, published before it. Both only grow.
  std::atomic<std::uint64_t> progress_ = checking;
  std::atomic<std::size_t> noticeCount_ = 0;
  // Where the waiting thread sleeps until the progress moves. Not the
  // atomic's own wait: libstdc++ before GCC 13 can lose its notification
  // where the system has no futex (MinGW's Windows builds hung in it).
  mutable std::mutex sleeping_;
  mutable std::condition_variable moved_;

  // The calling thread's own: the progress and notices it has seen, and the
  // notices it has handed over.
  mutable std::uint64_t seen_ = checking;
  mutable std::size_t seenNotices_ = 0;
  mutable std::size_t handedOver_ = 0;
  std::thread thread_;
};

}  // namespace stagegen
