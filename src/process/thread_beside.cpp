#include "process/thread_beside.hpp"

#include <optional>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <unistd.h>

#include <cstddef>
#endif

#ifndef _WIN32
#include <csignal>

#include "process/blocked_signals.hpp"
#endif

namespace stagegen {
namespace {

#ifdef __linux__

std::optional<int> currentProcessor() {
  const int processor = sched_getcpu();
  return processor >= 0 ? std::optional<int>(processor) : std::nullopt;
}

bool setOwnProcessors(const cpu_set_t& processors) { return sched_setaffinity(0, sizeof processors, &processors) == 0; }

#else

std::optional<int> currentProcessor() { return std::nullopt; }

#endif

#ifndef _WIN32

// A signal sent to the process (an interruption, a hang-up) goes to any one
// of its threads that does not block it. The run's cleanup on such a signal
// blocks them on the starting thread while it names its temporary file, so
// a thread beside it blocks them for its whole life, from its first
// instruction on: it inherits the mask in force while it is created. The
// signals of a thread's own faults stay open (SIGBUS from a shortened
// mapping, say): blocked, they would end the process without its handler.
sigset_t processSignals() {
  sigset_t set;
  sigfillset(&set);
  for (const int own : {SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&set, own);
  }
  return set;
}

#endif

}  // namespace

#ifdef __linux__

void leaveProcessor(int processor, const std::function<bool(const cpu_set_t&)>& setProcessors) {
  if (processor < 0 || processor >= CPU_SETSIZE) {
    return;
  }
  const auto index = static_cast<std::size_t>(processor);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(index, &allowed) || CPU_COUNT(&allowed) < 2) {
    return;
  }
  cpu_set_t elsewhere = allowed;
  CPU_CLR(index, &elsewhere);
  // The system moves the thread before the first call returns; the second
  // gives it back every processor, and it stays where it was moved.
  if (!setProcessors(elsewhere) || setProcessors(allowed)) {
    return;
  }
  // The processors the process may use changed meanwhile (which is what
  // makes the system refuse them): those its first thread may use now. Should
  // that fail too, the thread stays off one processor: slower, never wrong.
  cpu_set_t now;
  CPU_ZERO(&now);
  if (sched_getaffinity(getpid(), sizeof now, &now) == 0) {
    static_cast<void>(setProcessors(now));
  }
}

#endif

std::thread startBeside(std::function<void()> body) {
#ifndef _WIN32
  const BlockedSignals whileCreated(processSignals());
#endif
  try {
    return std::thread([body = std::move(body), starter = currentProcessor()] {
#ifdef __linux__
      if (starter) {
        leaveProcessor(*starter, setOwnProcessors);
      }
#else
      static_cast<void>(starter);
#endif
      body();
    });
  } catch (const std::system_error&) {
    return std::thread();
  }
}

}  // namespace stagegen
