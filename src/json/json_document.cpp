/*
 * Builds a JsonValue tree from a JSON text and writes such a tree back as compact text. valueAt
 * pulls the values from one JsonCursor by recursion, and jsonValueOf then calls finish, so that
 * text behind the document's value is refused before the tree is handed out. appendCompactJson
 * walks a tree in the same way, appending to one string. Numbers stay text from end to end, so
 * none is rounded.
 */
#include "json/json_document.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "codec/input_error.hpp"
#include "json/json_cursor.hpp"
#include "json/json_texts.hpp"

namespace stagegen {
namespace {

// Deeper than any dump (a command's image lines are a dozen levels in), and
// shallow enough for a value held whole to be made, compared and dropped
// by recursion.
constexpr std::size_t deepestLevel = 256;

// The cursor must stand at the value and is left behind it. `depth` counts the arrays and objects
// around the value: the document is at 0, so containers at 0 to 255 are read and one at 256 is
// refused, while a scalar at 256 still passes.
JsonValue valueAt(JsonCursor& cursor, JsonText& whole, std::size_t depth) {
  const JsonCursor::Kind kind = cursor.peek();
  if (depth == deepestLevel && (kind == JsonCursor::Kind::object || kind == JsonCursor::Kind::array)) {
    // The mark is only an offset; placesOf finds its line and column in `whole`, which must be the
    // text that the cursor reads.
    const TextPlace place = placesOf(whole, {cursor.mark().offset}).front();
    // Appended, not joined to a temporary (which GCC 12's optimiser takes
    // for an overlap).
    std::string problem = "配列とオブジェクトの入れ子が深すぎます (";
    problem += std::to_string(deepestLevel);
    problem += " 段まで)";
    throw InputError::atLine(cursor.fileName(), place.line, place.column, problem);
  }
  switch (kind) {
    case JsonCursor::Kind::object: {
      JsonValue object = JsonValue::object();
      cursor.enterObject();
      while (std::optional<std::string> key = cursor.nextMember()) {
        object.members().push_back(JsonMember{std::move(*key), valueAt(cursor, whole, depth + 1)});
      }
      // The key it may return is of no use here, as the loop has already taken the members one by
      // one.
      cursor.leaveObject();
      return object;
    }
    case JsonCursor::Kind::array: {
      JsonValue array = JsonValue::array();
      cursor.enterArray();
      for (std::size_t index = 0; cursor.toElement(index); ++index) {
        array.elements().push_back(valueAt(cursor, whole, depth + 1));
      }
      cursor.leaveArray();
      return array;
    }
    case JsonCursor::Kind::string: {
      std::string text;
      cursor.readString(text);
      return JsonValue(std::move(text));
    }
    case JsonCursor::Kind::number:
      return JsonValue::numberOfText(cursor.readNumberText());
    case JsonCursor::Kind::literal:
      break;
  }
  // Only a literal gets here. Of the three, null leaves this switch too and becomes the
  // default-made value below.
  switch (cursor.readLiteral()) {
    case JsonCursor::Literal::trueValue:
      return JsonValue(true);
    case JsonCursor::Literal::falseValue:
      return JsonValue(false);
    case JsonCursor::Literal::null:
      break;
  }
  return JsonValue();
}

}  // namespace

JsonValue JsonValue::array() { return array(Array()); }
JsonValue JsonValue::object() { return object(Object()); }

JsonValue JsonValue::array(Array elements) {
  JsonValue value;
  value.value_ = std::move(elements);
  return value;
}

JsonValue JsonValue::object(Object members) {
  JsonValue value;
  value.value_ = std::move(members);
  return value;
}

// The text is kept as given, so numbers written 1.0 and 1.00 are unequal to operator==.
JsonValue JsonValue::numberOfText(std::string text) {
  JsonValue value;
  value.value_ = Number{std::move(text)};
  return value;
}

// Searches in the members' order, so of two equal keys the first is found. On a value that is not
// an object, members() throws std::bad_variant_access. The pointer goes stale when the members are
// added to or erased.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const JsonMember& member : members()) {
    if (member.key == key) {
      return &member.value;
    }
  }
  return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
  // The const taken off here was only put on for the call: the object itself came in as not const.
  return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).find(key));
}

bool operator==(const JsonValue& first, const JsonValue& second) { return first.value_ == second.value_; }

JsonValue jsonValueOf(JsonText& text, const std::string& fileName) {
  JsonCursor cursor(text, fileName);
  JsonValue value = valueAt(cursor, text, 0);
  cursor.finish();
  return value;
}

JsonValue jsonValueOf(std::string_view text, const std::string& fileName) {
  JsonText whole(text);
  return jsonValueOf(whole, fileName);
}

void appendCompactJson(std::string& out, const JsonValue& value) {
  if (value.isObject()) {
    out += '{';
    for (const JsonMember& member : value.members()) {
      // Compares addresses, not contents: the second element of [1,1] equals the first and still
      // needs its comma.
      if (&member != &value.members().front()) {
        out += ',';
      }
      appendJsonString(out, member.key);
      out += ':';
      appendCompactJson(out, member.value);
    }
    out += '}';
  } else if (value.isArray()) {
    out += '[';
    for (const JsonValue& element : value.elements()) {
      if (&element != &value.elements().front()) {
        out += ',';
      }
      appendCompactJson(out, element);
    }
    out += ']';
  } else if (value.isString()) {
    appendJsonString(out, value.string());
  } else if (value.isNumber()) {
    out += value.numberText();
  } else if (value.isBool()) {
    out += value.truth() ? "true" : "false";
  } else {
    out += "null";
  }
}

std::string compactJson(const JsonValue& value) {
  std::string json;
  appendCompactJson(json, value);
  return json;
}

}  // namespace stagegen
