#include "files/background_write_back.hpp"

#include "files/native_replace.hpp"
#include "process/thread_beside.hpp"

namespace stagegen {

BackgroundWriteBack::BackgroundWriteBack(std::FILE* file) : handle_(writeBackHandle(file)) {}

BackgroundWriteBack::~BackgroundWriteBack() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
}

void BackgroundWriteBack::start(std::size_t start, std::size_t length) {
  if (!takesWriteBackHints()) {
    return;
  }
  if (!thread_.joinable()) {
    thread_ = startBeside([this] { run(); });
    if (!thread_.joinable()) {
      startWritingBack(handle_, start, length);
      return;
    }
  }
  {
    const std::lock_guard lock(mutex_);
    parts_.emplace_back(start, length);
  }
  changed_.notify_one();
}

void BackgroundWriteBack::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return finished_ || !parts_.empty(); });
    if (parts_.empty()) {
      return;
    }
    const std::vector<std::pair<std::size_t, std::size_t>> parts = std::move(parts_);
    parts_.clear();
    lock.unlock();
    for (const auto& [start, length] : parts) {
      startWritingBack(handle_, start, length);
    }
    lock.lock();
  }
}

}  // namespace stagegen
