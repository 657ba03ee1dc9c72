#include "process/interruption_cleanup.hpp"

#include <cstring>

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <unistd.h>

#include <csignal>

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

// Written only with the handled signals blocked, read by the handler.
char pending[4096];
volatile std::sig_atomic_t hasPending = 0;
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
  if (hasPending != 0) {
    unlink(pending);
  }
#endif
}

InterruptionCleanup::InterruptionCleanup() {
#ifdef _WIN32
  static_cast<void>(lock());
  SetConsoleCtrlHandler(removePendingTemporary, TRUE);
#else
  const BlockedSignals held(handledSet());
  hasPending = 0;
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
  hasPending = 0;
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
  // A name too long to keep is left to removeStaleTemporaries.
  if (!name.empty() && name.size() < sizeof pending) {
    std::memcpy(pending, name.c_str(), name.size() + 1);
    hasPending = 1;
  } else {
    hasPending = 0;
  }
#endif
}

}  // namespace stagegen
