#pragma once

#include <string>

namespace stagegen {

// Standard input read whole, as bytes (no line end translation), before any
// of it is used: a JSON that comes through a pipe cannot change while it is
// built. A failed read is a ToolError with ExitStatus::missingInput.
std::string readStandardInput();

}  // namespace stagegen
