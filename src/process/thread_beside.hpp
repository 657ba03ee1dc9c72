#pragma once

#include <functional>
#include <thread>

namespace stagegen {

// Starts `body` on a thread meant to run beside the one that starts it; an
// empty thread (not joinable) where none can be had. Some systems start a
// thread on the processor of its starter and spread the two only after
// milliseconds, which is longer than the work they share: where the system
// lets a thread choose, the new one first moves to another processor that
// the process may use. Where it may run afterwards is not limited. It takes
// no signal sent to the process (on POSIX systems): those stay with the
// threads that were there before, where the run's cleanup expects them.
std::thread startBeside(std::function<void()> body);

}  // namespace stagegen
