#include "palette/stage_check.hpp"

#include <utility>

#include "process/thread_beside.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {
namespace {

template <class T>
void appendMissing(std::vector<T>& copy, const std::vector<T>& original) {
  copy.insert(copy.end(), original.begin() + static_cast<std::ptrdiff_t>(copy.size()), original.end());
}

bool reached(StageCheckPoint point, std::optional<std::size_t> count, const std::vector<CheckedElement>& checked) {
  return count && checked.size() >= point.characters &&
         (checked.size() == *count || (checked.empty() ? 0 : checked.back().end) >= point.offset);
}

}  // namespace

bool StageCheckPoint::reachedBy(const StageCheckProgress& progress) const noexcept {
  return reached(*this, progress.characterCount, progress.characters);
}

StageCheck::StageCheck(ByteSpan bytes, std::string fileName, NoticeSink notices)
    : bytes_(bytes), fileName_(std::move(fileName)), notices_(std::move(notices)) {
  thread_ = startBeside([this] { run(); });
  if (!thread_.joinable()) {
    // Without a thread of its own, the stage is checked before the run goes on.
    run();
  }
}

StageCheck::~StageCheck() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void StageCheck::run() {
  try {
    RecordChecker checker(bytes_, fileName_, notices_);
    checker.watch(shapeOf<Stage>().palette.characters);
    checker.onWatchedStep([this, &checker] { step(checker); });
    checker.check<Stage>();
    publish(checker, true);
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

void StageCheck::step(const RecordChecker& checker) {
  if (waiting_.load(std::memory_order_acquire) &&
      reached({awaitedCharacters_.load(std::memory_order_relaxed), awaitedOffset_.load(std::memory_order_relaxed)},
              checker.watchedCount(), checker.watched())) {
    publish(checker, false);
  }
}

void StageCheck::publish(const RecordChecker& checker, bool ended) {
  {
    const std::lock_guard lock(mutex_);
    shared_.characterCount = checker.watchedCount();
    shared_.canonicalBeforeCharacters = checker.canonicalBeforeWatched();
    appendMissing(shared_.characters, checker.watched());
    appendMissing(shared_.notices, checker.notices());
    if (ended) {
      shared_.ended = true;
      shared_.recordEnd = checker.offset();
      shared_.canonical = checker.canonical();
    }
    // What was waited for is here: no more publishing until the next wait.
    waiting_.store(false, std::memory_order_relaxed);
  }
  changed_.notify_all();
}

const StageCheckProgress& StageCheck::waitUntil(StageCheckPoint point) const {
  if (point.reachedBy(seen_)) {
    return seen_;
  }
  return waitFor(point, false);
}

const StageCheckProgress& StageCheck::ended() const {
  if (seen_.ended) {
    return seen_;
  }
  return waitFor({}, true);
}

const StageCheckProgress& StageCheck::waitFor(StageCheckPoint point, bool toTheEnd) const {
  std::unique_lock lock(mutex_);
  const auto done = [&] { return failure_ || shared_.ended || (!toTheEnd && point.reachedBy(shared_)); };
  if (!done() && !toTheEnd) {
    awaitedCharacters_.store(point.characters, std::memory_order_relaxed);
    awaitedOffset_.store(point.offset, std::memory_order_relaxed);
    waiting_.store(true, std::memory_order_release);
  }
  changed_.wait(lock, done);
  waiting_.store(false, std::memory_order_relaxed);
  if (failure_) {
    std::rethrow_exception(failure_);
  }
  seen_.characterCount = shared_.characterCount;
  seen_.canonicalBeforeCharacters = shared_.canonicalBeforeCharacters;
  appendMissing(seen_.characters, shared_.characters);
  appendMissing(seen_.notices, shared_.notices);
  seen_.ended = shared_.ended;
  seen_.recordEnd = shared_.recordEnd;
  seen_.canonical = shared_.canonical;
  return seen_;
}

}  // namespace stagegen
