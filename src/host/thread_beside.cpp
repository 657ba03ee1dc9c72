#include "host/thread_beside.hpp"

#include <optional>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <sched.h>

#include <cstddef>
#endif

namespace stagegen {
namespace {

#ifdef __linux__

std::optional<int> currentProcessor() {
  const int processor = sched_getcpu();
  return processor >= 0 ? std::optional<int>(processor) : std::nullopt;
}

// Moves the calling thread off `processor` when another one is allowed.
void leaveProcessor(int processor) {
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
  if (sched_setaffinity(0, sizeof elsewhere, &elsewhere) == 0) {
    static_cast<void>(sched_setaffinity(0, sizeof allowed, &allowed));
  }
}

#else

std::optional<int> currentProcessor() { return std::nullopt; }

void leaveProcessor(int /*processor*/) {}

#endif

}  // namespace

std::thread startBeside(std::function<void()> body) {
  try {
    return std::thread([body = std::move(body), starter = currentProcessor()] {
      if (starter) {
        leaveProcessor(*starter);
      }
      body();
    });
  } catch (const std::system_error&) {
    return std::thread();
  }
}

}  // namespace stagegen
