#include "palette/stage_check.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

#include "process/thread_beside.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {
namespace {

// How much of the stage the check passes between two publishings, so that
// the thread that follows it wakes in steps rather than element by element.
constexpr std::size_t publishingStep = std::size_t{1} << 20;

}  // namespace

StageCheck::StageCheck(ByteSpan bytes, std::string fileName, NoticeSink notices)
    : bytes_(bytes), fileName_(std::move(fileName)), sink_(std::move(notices)) {
  thread_ = startBeside([this] { run(); });
  if (!thread_.joinable()) {
    // Without a thread of its own, the stage is checked before the run goes on.
    run();
  }
}

// The thread uses this object's members and the stage's bytes, so it must finish before they go.
StageCheck::~StageCheck() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void StageCheck::run() {
  try {
    // Its notices are handed over by the thread that waits.
    RecordChecker checker(bytes_, fileName_, NoticeSink{});
    checker.watch(shapeOf<Stage>().palette.characters);
    checker.onWatchedStep([this, &checker] { step(checker); });
    try {
      checker.check<Stage>();
    } catch (...) {
      takeNotices(checker);
      throw;
    }
    takeNotices(checker);
    end_ = {checker.offset(), checker.canonical()};
    publish(checked);
  } catch (...) {
    failure_ = std::current_exception();
    publish(failed);
  }
}

void StageCheck::step(const RecordChecker& checker) {
  takeNotices(checker);
  const std::vector<CheckedElement>& found = checker.watched();
  if (found.empty()) {
    // The count has just been read.
    characterCount_ = checker.watchedCount().value();
    canonicalBeforeCharacters_ = checker.canonicalBeforeWatched();
    publish(charactersReached);
    return;
  }
  for (std::size_t slot = characters_.size(); slot < found.size(); ++slot) {
    characters_.push_back(found[slot]);
  }
  const std::size_t end = found.back().end;
  if (found.size() == characterCount_ || end - publishedEnd_ >= publishingStep) {
    publishedEnd_ = end;
    publish(charactersReached);
  }
}

void StageCheck::takeNotices(const RecordChecker& checker) {
  const std::vector<CheckedNotice>& met = checker.notices();
  for (std::size_t index = notices_.size(); index < met.size(); ++index) {
    notices_.push_back(met[index]);
  }
}

void StageCheck::publish(Phase phase) {
  noticeCount_.store(notices_.size(), std::memory_order_release);
  progress_.store(static_cast<std::uint64_t>(characters_.size()) << phaseBits | phase, std::memory_order_release);
  // Taken once, so that the waiter is either not yet asleep (and sees the
  // new count before it sleeps) or asleep and woken.
  { const std::lock_guard<std::mutex> between(sleeping_); }
  moved_.notify_one();
}

template <class Reached>
void StageCheck::waitUntil(Reached reached) const {
  if (reached(seen_) && phaseOf(seen_) != failed) {
    return;
  }
  while (!reached(seen_) && phaseOf(seen_) != checked && phaseOf(seen_) != failed) {
    std::unique_lock<std::mutex> asleep(sleeping_);
    moved_.wait(asleep, [&] { return progress_.load(std::memory_order_acquire) != seen_; });
    seen_ = progress_.load(std::memory_order_acquire);
  }
  seenNotices_ = noticeCount_.load(std::memory_order_acquire);
  for (; handedOver_ < seenNotices_; ++handedOver_) {
    report(sink_, notices_[handedOver_].message);
  }
  if (phaseOf(seen_) == failed) {
    std::rethrow_exception(failure_);
  }
}

std::size_t StageCheck::characterCount() const {
  waitUntil([](std::uint64_t progress) { return phaseOf(progress) != checking; });
  return characterCount_;
}

bool StageCheck::canonicalBeforeCharacters() const {
  waitUntil([](std::uint64_t progress) { return phaseOf(progress) != checking; });
  return canonicalBeforeCharacters_;
}

CheckedElement StageCheck::character(std::size_t slot) const {
  waitUntil([slot](std::uint64_t progress) { return charactersIn(progress) > slot; });
  if (slot >= charactersIn(seen_)) {
    throw std::out_of_range("the palette holds no character " + std::to_string(slot));
  }
  return characters_[slot];
}

std::optional<CheckedNotice> StageCheck::noticeBefore(std::size_t index, std::size_t end) const {
  if (index < seenNotices_ && notices_[index].offset < end) {
    return notices_[index];
  }
  return std::nullopt;
}

StageCheckEnd StageCheck::ended() const {
  waitUntil([](std::uint64_t progress) { return phaseOf(progress) == checked; });
  return end_;
}

}  // namespace stagegen
