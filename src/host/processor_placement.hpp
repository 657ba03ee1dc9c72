#pragma once

#include <optional>

namespace stagegen {

// The processor that the calling thread runs on, where the system tells it.
std::optional<int> currentProcessor();

// Moves the calling thread off `processor` onto another one the process may
// use, where the system lets a thread choose and there is another. Some
// systems start a thread on the processor of the thread that started it and
// spread the two only after milliseconds; a thread meant to run beside its
// starter asks for this first. Where it may run afterwards is not limited.
void leaveProcessor(int processor);

}  // namespace stagegen
