#pragma once

// POSIX only.

#include <pthread.h>

#include <csignal>

namespace stagegen {

// Blocks `signals` on the calling thread while it lives and then gives the
// thread its earlier mask back: one that arrives meanwhile is delivered
// afterwards. A thread started meanwhile keeps the mask for its own life.
class BlockedSignals {
 public:
  explicit BlockedSignals(const sigset_t& signals) { pthread_sigmask(SIG_BLOCK, &signals, &before_); }
  ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace stagegen
