#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace stagegen {

// Asks the system to start writing parts of a file to the disk (see
// startWritingBack), on a thread of its own: the system's part of starting
// it takes a good part of the time of writing the bytes (a sixth, say), and
// the writing goes on meanwhile. Where the system takes no such hint, or no
// thread can be had, nothing is asked, or it is asked at once.
class BackgroundWriteBack {
 public:
  explicit BackgroundWriteBack(std::FILE* file);
  // Waits until every part handed over has been asked for.
  ~BackgroundWriteBack();
  BackgroundWriteBack(const BackgroundWriteBack&) = delete;
  BackgroundWriteBack& operator=(const BackgroundWriteBack&) = delete;

  // Hands over `length` bytes from `start`, which have been passed on to
  // the system.
  void start(std::size_t start, std::size_t length);

 private:
  void run();

  const int handle_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::size_t, std::size_t>> parts_;  // guarded by mutex_
  bool finished_ = false;                                   // guarded by mutex_
  std::thread thread_;
};

}  // namespace stagegen
