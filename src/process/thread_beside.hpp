#pragma once

#include <functional>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace stagegen {

// Starts `body` on a thread meant to run beside the one that starts it; an
// empty thread (not joinable) where none can be had. Some systems start a
// thread on the processor of its starter and spread the two only after
// milliseconds, which is longer than the work they share: where the system
// lets a thread choose, the new one first moves to another processor that
// the process may use (a palette run took 1 to 5 % longer without it). Where
// it may run afterwards is not limited. It takes
// no signal sent to the process (on POSIX systems): those stay with the
// threads that were there before, where the run's cleanup expects them.
std::thread startBeside(std::function<void()> body);

#ifdef __linux__
// How startBeside moves the new thread off `processor`, setting the calling
// thread's processors through `setProcessors` (which tells whether the system
// took them): for the tests of a set that the system refuses.
void leaveProcessor(int processor, const std::function<bool(const cpu_set_t&)>& setProcessors);
#endif

}  // namespace stagegen
