#pragma once

#include <functional>

namespace stagegen {

// Runs one tool's job and returns its exit status: 0 when the job completes;
// otherwise the failure's status, after one message on standard error.
int runTool(const std::function<void()>& job);

}  // namespace stagegen
