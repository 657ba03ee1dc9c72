#include "process/interruption_cleanup.hpp"

#include <cstring>

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <new>
#include <vector>

#include "process/blocked_signals.hpp"
#endif

namespace stagegen {
namespace {

#ifdef _WIN32
// The console's control handler runs on a thread of its own; the lock keeps
// it and the run's thread from touching the file at the same time.
struct Lock {
  Lock() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};
CRITICAL_SECTION* lock() {
  static Lock made;
  return &made.section;
}
std::wstring pending;  // guarded by lock()

BOOL WINAPI removePendingTemporary(DWORD /*event*/) {
  // Every event ends the process: Ctrl+C and Ctrl+Break by the default
  // handler that follows, closing the window or logging off by Windows. The
  // lock is kept, so the run can no longer publish or create a file.
  EnterCriticalSection(lock());
  if (!pending.empty()) {
    // The run's handle allows deletion; the file goes when it is closed,
    // that is when the process ends.
    DeleteFileW(pending.c_str());
  }
  return FALSE;
}
#else
constexpr int handledSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t signalCount = sizeof handledSignals / sizeof handledSignals[0];

// The name to remove (none: null), published whole: the handler can run on
// any thread (SIGBUS, say, on a thread that reads a mapping), so it reads
// only a name that was complete before it was published. A published name is
// kept until the object ends, when no thread of the run reads a mapping any
// more, so a handler that took it never meets it freed.
std::atomic<const char*> pending = nullptr;
static_assert(std::atomic<const char*>::is_always_lock_free, "read by signal handlers");
std::vector<std::unique_ptr<char[]> > published;  // the thread of update() alone
struct sigaction earlier[signalCount];

void removePendingTemporary(int signal) {
  removePendingTemporaryNow();
  // SA_RESETHAND has restored the default action; the signal, raised again,
  // ends the process as it would have.
  raise(signal);
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : handledSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

#endif

}  // namespace

void removePendingTemporaryNow() noexcept {
#ifdef _WIN32
  EnterCriticalSection(lock());
  if (!pending.empty()) {
    DeleteFileW(pending.c_str());
  }
  LeaveCriticalSection(lock());
#else
  if (const char* const name = pending.load(std::memory_order_acquire)) {
    unlink(name);
  }
#endif
}

InterruptionCleanup::InterruptionCleanup() {
#ifdef _WIN32
  static_cast<void>(lock());
  SetConsoleCtrlHandler(removePendingTemporary, TRUE);
#else
  const BlockedSignals held(handledSet());
  pending.store(nullptr, std::memory_order_release);
  struct sigaction action {};
  action.sa_handler = removePendingTemporary;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  action.sa_mask = handledSet();
  for (std::size_t index = 0; index < signalCount; ++index) {
    sigaction(handledSignals[index], nullptr, &earlier[index]);
    // A signal that the process ignores (nohup) stays ignored.
    if (earlier[index].sa_handler != SIG_IGN) {
      sigaction(handledSignals[index], &action, nullptr);
    }
  }
#endif
}

InterruptionCleanup::~InterruptionCleanup() {
#ifdef _WIN32
  SetConsoleCtrlHandler(removePendingTemporary, FALSE);
  EnterCriticalSection(lock());
  pending.clear();
  LeaveCriticalSection(lock());
#else
  const BlockedSignals held(handledSet());
  pending.store(nullptr, std::memory_order_release);
  published.clear();
  for (std::size_t index = 0; index < signalCount; ++index) {
    sigaction(handledSignals[index], &earlier[index], nullptr);
  }
#endif
}

void InterruptionCleanup::update(const std::function<std::filesystem::path()>& change) {
#ifdef _WIN32
  EnterCriticalSection(lock());
  try {
    pending = change().native();
  } catch (...) {
    LeaveCriticalSection(lock());
    throw;
  }
  LeaveCriticalSection(lock());
#else
  const BlockedSignals held(handledSet());
  const std::filesystem::path temporary = change();
  const std::string& name = temporary.native();
  // Withdrawn first: a name that cannot be kept (memory has run out) is left
  // to removeStaleTemporaries.
  pending.store(nullptr, std::memory_order_release);
  if (!name.empty()) {
    try {
      auto kept = std::make_unique<char[]>(name.size() + 1);
      std::memcpy(kept.get(), name.c_str(), name.size() + 1);
      published.push_back(std::move(kept));
      pending.store(published.back().get(), std::memory_order_release);
    } catch (const std::bad_alloc&) {
      // Not published: removeStaleTemporaries clears up after a kill.
    }
  }
#endif
}

}  // namespace stagegen
