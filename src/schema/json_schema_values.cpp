/*
 * Builds the pieces of a JSON Schema as JsonValue trees and prints a finished tree as text. The
 * free functions each return one self-contained schema that callers nest in one another.
 * ObjectSchema instead gathers state over several add and select calls, and schema() then turns it
 * into one closed object schema. Where a value may take two forms, one schema carries the keywords
 * of both, since pattern applies to strings only and items or properties to arrays or objects
 * only.
 */
#include "schema/json_schema_values.hpp"

#include <algorithm>
#include <utility>

#include "json/hex_text.hpp"
#include "json/json_output.hpp"
#include "json/json_texts.hpp"

namespace stagegen {
namespace {

constexpr std::string_view hexPair = "[0-9A-Fa-f]{2}";

JsonValue typed(const char* type, JsonValue::Object members) {
  // Put in front so that "type" is printed first, ahead of the keywords that narrow it.
  members.insert(members.begin(), JsonMember{"type", type});
  return JsonValue::object(std::move(members));
}

// JSON Schema patterns are not anchored, so each pattern passed in brings its own ^ and $.
JsonValue stringOf(std::string pattern) { return typed("string", {{"pattern", std::move(pattern)}}); }

// The digits of the bytes [begin, end), each run of stored bytes and of
// zeros as one repeat.
std::string hexPattern(const std::vector<bool>& zero, std::size_t begin, std::size_t end) {
  // The flags {false, false, true} give ^[0-9A-Fa-f]{4}0{2}$, two digits to a byte; an empty range
  // gives ^$, which matches only the empty string.
  std::string pattern = "^";
  for (std::size_t run = begin; run < end;) {
    std::size_t runEnd = run;
    // The first comparison is of zero[run] with itself, so each run takes at least one byte and
    // the outer loop ends.
    while (runEnd < end && zero[runEnd] == zero[run]) {
      ++runEnd;
    }
    pattern += zero[run] ? "0" : "[0-9A-Fa-f]";
    pattern += '{';
    pattern += std::to_string(2 * (runEnd - run));
    pattern += '}';
    run = runEnd;
  }
  return pattern + "$";
}

}  // namespace

JsonValue integerSchema(std::int64_t least, std::int64_t most) {
  return typed("integer", {{"minimum", least}, {"maximum", most}});
}

// No "type" is needed, as const fixes type and value together.
JsonValue constantSchema(JsonValue value) { return JsonValue::object({{"const", std::move(value)}}); }

JsonValue hexSchema(const std::vector<bool>& zero) {
  const std::size_t size = zero.size();
  if (size <= hexLineBytes) {
    return stringOf(hexPattern(zero, 0, size));
  }
  JsonValue::Array lines;
  // The last line may be shorter: hexLineBytes + 1 bytes give two lines, the second of one byte.
  for (std::size_t start = 0; start < size; start += hexLineBytes) {
    lines.push_back(stringOf(hexPattern(zero, start, std::min(size, start + hexLineBytes))));
  }
  // Taken before lines is moved from below. prefixItems alone would accept an array that stops
  // early; minItems with items false makes it exactly this many lines.
  const std::size_t lineCount = lines.size();
  return JsonValue::object({{"type", JsonValue::array({"string", "array"})},
                            {"pattern", hexPattern(zero, 0, size)},
                            {"prefixItems", JsonValue::array(std::move(lines))},
                            {"minItems", lineCount},
                            {"items", false}});
}

JsonValue hexRunSchema(bool leadingZero) {
  const std::string any = "^(" + std::string(hexPair) + ")*$";
  if (!leadingZero) {
    return JsonValue::object(
        {{"type", JsonValue::array({"string", "array"})}, {"pattern", any}, {"items", stringOf(any)}});
  }
  // The outer ? lets the empty string through, so the 00 is asked for only when there are digits.
  const std::string fromZero = "^(00(" + std::string(hexPair) + ")*)?$";
  return JsonValue::object({{"type", JsonValue::array({"string", "array"})},
                            {"pattern", fromZero},
                            {"prefixItems", JsonValue::array({stringOf(fromZero)})},
                            {"items", stringOf(any)}});
}

JsonValue textSchema(bool zeroBytes, std::size_t fewest) {
  JsonValue::Object members{{"type", JsonValue::array({"string", "object"})}};
  if (!zeroBytes) {
    members.push_back({"pattern", "^[^\\u0000]*$"});
  }
  if (fewest > 0) {
    // Code page 932 stores a character in one or two bytes.
    members.push_back({"minLength", (fewest + 1) / 2});
  }
  // Without zero bytes, a pair has a nonzero first digit, or a 0 followed by a nonzero one, which
  // leaves out just 00. The brackets added below keep the alternation inside the repeat and the
  // anchors.
  const std::string byte = zeroBytes ? std::string(hexPair) : "[1-9A-Fa-f][0-9A-Fa-f]|0[1-9A-Fa-f]";
  std::string pattern = "^(";
  pattern += byte;
  pattern += ')';
  if (fewest == 0) {
    pattern += '*';
  } else {
    pattern += '{';
    pattern += std::to_string(fewest);
    pattern += ",}";
  }
  pattern += '$';
  members.push_back({"properties", JsonValue::object({{"sjis", stringOf(pattern)}})});
  members.push_back({"required", JsonValue::array({"sjis"})});
  members.push_back({"additionalProperties", false});
  return JsonValue::object(std::move(members));
}

JsonValue arraySchema(JsonValue element) { return typed("array", {{"items", std::move(element)}}); }

JsonValue emptyArraySchema() { return typed("array", {{"maxItems", 0}}); }

JsonValue fixedArraySchema(std::vector<JsonValue> elements) {
  const std::size_t size = elements.size();
  const bool alike =
      std::all_of(elements.begin(), elements.end(), [&](const JsonValue& element) { return element == elements[0]; });
  // all_of is true for an empty vector, so the size check keeps elements[0] from being read there.
  // An empty list takes the second form, where items false and no prefix allow only [].
  if (alike && size > 0) {
    return typed("array", {{"items", std::move(elements[0])}, {"minItems", size}, {"maxItems", size}});
  }
  return typed("array", {{"prefixItems", JsonValue::array(std::move(elements))}, {"minItems", size}, {"items", false}});
}

JsonValue oneOfSchema(std::vector<JsonValue> alternatives) {
  return JsonValue::object({{"oneOf", JsonValue::array(std::move(alternatives))}});
}

JsonValue referenceSchema(std::string_view definition) {
  // The name is joined in unescaped, so it must not hold "/" or "~", which have a meaning of their
  // own in a JSON Pointer.
  return JsonValue::object({{"$ref", "#/$defs/" + std::string(definition)}});
}

void ObjectSchema::add(std::string key, JsonValue value, bool required) {
  if (required) {
    // Copied here, before the key is moved from below.
    required_.push_back(key);
  }
  properties_.push_back({std::move(key), std::move(value)});
}

// Makes one oneOf branch for each choice and a last one for the other numbers. Choices for {1, 2}
// and {5} give three branches, the last with not enum [1, 2, 5] and the payload forbidden. No
// number may stand in two choices, as a payload fitting both branches would fail oneOf. The
// number's own member is not declared here; it has to come from add, or additionalProperties
// refuses it.
void ObjectSchema::select(std::string numberKey, std::string payloadKey, std::vector<PayloadChoice> choices) {
  JsonValue::Array branches;
  std::vector<std::int64_t> selecting;
  for (PayloadChoice& choice : choices) {
    selecting.insert(selecting.end(), choice.numbers.begin(), choice.numbers.end());
    branches.push_back(JsonValue::object(
        {{"properties",
          JsonValue::object({{numberKey, JsonValue::object({{"enum", JsonValue::array({choice.numbers.begin(),
                                                                                       choice.numbers.end()})}})},
                             {payloadKey, std::move(choice.payload)}})},
         {"required", JsonValue::array({payloadKey})}}));
  }
  std::sort(selecting.begin(), selecting.end());
  const JsonValue others = JsonValue::object(
      {{"not", JsonValue::object({{"enum", JsonValue::array({selecting.begin(), selecting.end()})}})}});
  branches.push_back(
      JsonValue::object({{"properties", JsonValue::object({{numberKey, others}, {payloadKey, false}})}}));
  // additionalProperties sees only the properties beside it, not those in the branches, so the
  // payload is declared here as true, which accepts anything, and the branches do the real check.
  properties_.push_back({std::move(payloadKey), true});
  selections_.push_back(oneOfSchema(std::move(branches)));
}

JsonValue ObjectSchema::schema() const {
  JsonValue::Object members{{"properties", JsonValue::object(properties_)},
                            {"required", JsonValue::array(required_)},
                            {"additionalProperties", false}};
  // An object can hold just one oneOf member. A single selection is therefore lifted into the
  // object itself, while several are wrapped in allOf so that each must hold.
  if (selections_.size() == 1) {
    members.push_back({"oneOf", *selections_[0].find("oneOf")});
  } else if (!selections_.empty()) {
    members.push_back({"allOf", JsonValue::array(selections_)});
  }
  return typed("object", std::move(members));
}

namespace {

bool isPlain(const JsonValue& value) { return !value.isArray() && !value.isObject(); }

void print(JsonPrinter& out, const JsonValue& value) {
  if (value.isObject()) {
    out.beginObject();
    for (const JsonMember& member : value.members()) {
      out.key(member.key);
      print(out, member.value);
    }
    out.endObject();
  } else if (value.isArray()) {
    // The flag is also true for an empty array, as all_of finds no element that is not plain.
    out.beginArray(std::all_of(value.elements().begin(), value.elements().end(), isPlain));
    for (const JsonValue& element : value.elements()) {
      print(out, element);
    }
    out.endArray();
  } else if (value.isString()) {
    out.value(jsonString(value.string()));
  } else if (value.isNumber()) {
    out.value(value.numberText());
  } else if (value.isBool()) {
    out.value(value.truth() ? "true" : "false");
  } else {
    out.value("null");
  }
}

}  // namespace

std::string jsonSchemaText(const JsonValue& schema) {
  std::string text;
  JsonPrinter printer([&text](std::string_view chunk) { text += chunk; });
  print(printer, schema);
  // Called before the return, so that anything the printer still hands over reaches text.
  printer.finish();
  return text;
}

}  // namespace stagegen
