/*
 * Passes the message to std::runtime_error, whose what() returns it, and stores status and kind.
 */
#include "base/tool_error.hpp"

namespace stagegen {

ToolError::ToolError(ExitStatus status, const std::string& message, ErrorKind kind)
    : std::runtime_error(message), status_(status), kind_(kind) {}

}  // namespace stagegen
