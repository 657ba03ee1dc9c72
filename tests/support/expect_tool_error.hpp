#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "host/tool_error.hpp"

namespace stagegen::fixtures {

// Runs `call` and expects it to fail as a tool fails: a ToolError with
// `status` whose message starts with `messageStart` (the file's name first).
// Returns the message ("" when `call` did not fail).
template <class Call>
std::string expectToolError(Call&& call, ExitStatus status, std::string_view messageStart,
                            const std::source_location& caller = std::source_location::current()) {
  const ::testing::ScopedTrace trace(caller.file_name(), static_cast<int>(caller.line()), "expectToolError");
  try {
    std::forward<Call>(call)();
  } catch (const ToolError& error) {
    const std::string message = error.what();
    EXPECT_EQ(error.status(), status) << message;
    EXPECT_EQ(message.rfind(messageStart, 0), 0U) << message;
    return message;
  }
  ADD_FAILURE() << "no error: " << messageStart;
  return {};
}

}  // namespace stagegen::fixtures
