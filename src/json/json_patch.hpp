#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_document.hpp"

namespace stagegen {

// The operations of a JSON Patch (RFC 6902) and the changes they make to a
// JSON value held whole; the parts of a record file that an edit changes are
// such values.
enum class JsonPatchOp { add, remove, replace, move, copy, test };

std::string_view jsonPatchOpName(JsonPatchOp op);

// One operation of a patch, as its document gives it.
struct JsonPatchStep {
  JsonPatchOp op = JsonPatchOp::test;
  std::vector<std::string> path;
  std::vector<std::string> from;  // move and copy
  JsonValue value;                // add, replace and test
};

// The steps of a patch document, in order: an array of operation objects,
// each with "op", "path" and, as its operation needs, "from" or "value";
// other members are ignored, as the standard says. A document that is not
// such an array is an InputError naming `fileName` and the JSON path.
std::vector<JsonPatchStep> jsonPatchSteps(const JsonValue& patch, const std::string& fileName);

// The value at `tokens` of `root`, or null; `reached` is then the number of
// tokens that name a part that is there.
const JsonValue* jsonValueAt(const JsonValue& root, std::span<const std::string> tokens,
                             std::size_t* reached = nullptr);

// Adds, removes or replaces the value at `tokens` of `root` as the standard
// says ("-" is behind an array's last element, for add); when the place is
// not there, changes nothing and gives the number of tokens that name a part
// that is there.
std::optional<std::size_t> changeJsonValue(JsonValue& root, std::span<const std::string> tokens, JsonPatchOp op,
                                           const JsonValue& value);

}  // namespace stagegen
