#pragma once

#include <string>

#include "inspect/document_format.hpp"

namespace stagegen {

// The JSON Schema (draft 2020-12) of the format's dumps, as `stagedoc schema
// --json` writes it: the same text on every run and platform.
std::string jsonSchemaOf(DocumentFormat format);

}  // namespace stagegen
