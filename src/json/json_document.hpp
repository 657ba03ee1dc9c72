#pragma once

#include <nlohmann/json.hpp>

namespace stagegen {

// A JSON document held whole, with its keys in their order: what diff
// compares.
using JsonDocument = nlohmann::ordered_json;

}  // namespace stagegen
