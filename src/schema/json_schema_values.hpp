#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_document.hpp"

namespace stagegen {

// The parts of a JSON Schema (draft 2020-12) that the JSON Schema's mode
// (json_schema_mode.hpp) puts together, each as JSON values.

inline constexpr const char* jsonSchemaDialect = "https://json-schema.org/draft/2020-12/schema";

JsonValue integerSchema(std::int64_t least, std::int64_t most);
JsonValue constantSchema(JsonValue value);
// A block of zero.size() bytes: one string of its hex digits (either case),
// or, when longer than hexLineBytes, the dump's lines of hexLineBytes bytes;
// where zero[offset] holds, the digits are 00.
JsonValue hexSchema(const std::vector<bool>& zero);
// Hex digits of any number of bytes, in one string or an array of them; with
// leadingZero, the first two digits are 00 when there are any.
JsonValue hexRunSchema(bool leadingZero);
// A text: a string, or {"sjis": "<hex>"} with its bytes; without zero bytes
// unless zeroBytes, and of at least `fewest` bytes (of which a string shows
// only that it has at least one character for every two).
JsonValue textSchema(bool zeroBytes, std::size_t fewest);
JsonValue arraySchema(JsonValue element);
JsonValue emptyArraySchema();
// An array of exactly these elements: every element the same when they are.
JsonValue fixedArraySchema(std::vector<JsonValue> elements);
JsonValue oneOfSchema(std::vector<JsonValue> alternatives);
JsonValue referenceSchema(std::string_view definition);

// The payloads of a number-selected record, by the numbers that select each.
struct PayloadChoice {
  std::vector<std::int64_t> numbers;
  JsonValue payload;
};

// An object with no other members than those added, in their order.
class ObjectSchema {
 public:
  void add(std::string key, JsonValue value, bool required);
  // The member `numberKey` selects the payload under `payloadKey`: each
  // choice's numbers its payload, and every other number none.
  void select(std::string numberKey, std::string payloadKey, std::vector<PayloadChoice> choices);

  JsonValue schema() const;

 private:
  JsonValue::Object properties_;
  JsonValue::Array required_;
  std::vector<JsonValue> selections_;
};

// The schema's text, as stagedoc prints a dump: two spaces to a level, an
// array of plain values on one line.
std::string jsonSchemaText(const JsonValue& schema);

}  // namespace stagegen
