#include "palette/stage_check.hpp"

#include <system_error>
#include <utility>

#include "stagefile/stage_file.hpp"

namespace stagegen {
namespace {

// How much the check goes on, while no thread waits, before it publishes.
constexpr std::size_t publishingStep = std::size_t{1} << 18;

template <class T>
void appendMissing(std::vector<T>& copy, const std::vector<T>& original) {
  copy.insert(copy.end(), original.begin() + static_cast<std::ptrdiff_t>(copy.size()), original.end());
}

}  // namespace

StageCheck::StageCheck(ByteSpan bytes, std::string fileName, NoticeSink notices)
    : bytes_(bytes), fileName_(std::move(fileName)), notices_(std::move(notices)) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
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
  if (checker.offset() - publishedUpTo_ >= publishingStep || waiting_.load(std::memory_order_acquire)) {
    publish(checker, false);
  }
}

void StageCheck::publish(const RecordChecker& checker, bool ended) {
  publishedUpTo_ = checker.offset();
  bool wanted = ended;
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
    wanted = wanted || (awaited_ != nullptr && (*awaited_)(shared_));
  }
  if (wanted) {
    changed_.notify_all();
  }
}

const StageCheckProgress& StageCheck::waitUntil(const Reached& reached) const {
  if (reached(seen_)) {
    return seen_;
  }
  std::unique_lock lock(mutex_);
  const auto done = [&] { return failure_ || shared_.ended || reached(shared_); };
  if (!done()) {
    awaited_ = &reached;
    waiting_.store(true, std::memory_order_release);
    changed_.wait(lock, done);
    waiting_.store(false, std::memory_order_release);
    awaited_ = nullptr;
  }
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
