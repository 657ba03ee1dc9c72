/*
 * Carries a failure's exit status and message up to runTool.
 */
#include "host/tool_error.hpp"

namespace stagegen {

ToolError::ToolError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}

}  // namespace stagegen
