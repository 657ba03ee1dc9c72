#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/json_text.hpp"

namespace stagegen {

struct JsonMember;

// A JSON value held whole: null, true or false, a number, a string, an array,
// or an object with its members in their order. What diff compares (only the
// parts that differ are ever held), and what tests edit.
class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  using Object = std::vector<JsonMember>;

  // Defined behind JsonMember: a constructor may destroy the value, which
  // needs JsonMember complete.
  JsonValue() = default;  // null
  JsonValue(std::nullptr_t);
  JsonValue(bool truth);
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) JsonValue(Integer integer);
  JsonValue(std::string utf8);
  JsonValue(std::string_view utf8);
  JsonValue(const char* utf8);

  static JsonValue array();
  static JsonValue array(Array elements);
  static JsonValue object();
  static JsonValue object(Object members);
  // A number as its JSON text, which the caller has made sure of.
  static JsonValue numberOfText(std::string text);

  bool isNull() const noexcept { return std::holds_alternative<std::nullptr_t>(value_); }
  bool isBool() const noexcept { return std::holds_alternative<bool>(value_); }
  bool isNumber() const noexcept { return std::holds_alternative<Number>(value_); }
  bool isString() const noexcept { return std::holds_alternative<std::string>(value_); }
  bool isArray() const noexcept { return std::holds_alternative<Array>(value_); }
  bool isObject() const noexcept { return std::holds_alternative<Object>(value_); }

  // Each for a value of its kind only.
  bool truth() const { return std::get<bool>(value_); }
  const std::string& numberText() const { return std::get<Number>(value_).text; }
  const std::string& string() const { return std::get<std::string>(value_); }
  const Array& elements() const { return std::get<Array>(value_); }
  Array& elements() { return std::get<Array>(value_); }
  const Object& members() const { return std::get<Object>(value_); }
  Object& members() { return std::get<Object>(value_); }

  // An object's member `key`, or null when it has none.
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);

  // Values of the same kind and content, an object's members in the same
  // order. Numbers compare as written, which is by value for the integers
  // that dumps hold (each written in its shortest form).
  friend bool operator==(const JsonValue& first, const JsonValue& second);

 private:
  struct Number {
    std::string text;
    friend bool operator==(const Number&, const Number&) = default;
  };

  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> value_;
};

struct JsonMember {
  std::string key;
  JsonValue value;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonValue::JsonValue(std::nullptr_t) {}
template <std::integral Integer>
requires(!std::same_as<Integer, bool>) inline JsonValue::JsonValue(Integer integer)
    : value_(Number{std::to_string(integer)}) {}
inline JsonValue::JsonValue(bool truth) : value_(truth) {}
inline JsonValue::JsonValue(std::string utf8) : value_(std::move(utf8)) {}
inline JsonValue::JsonValue(std::string_view utf8) : value_(std::string(utf8)) {}
inline JsonValue::JsonValue(const char* utf8) : value_(std::string(utf8)) {}

// The value of a JSON text, read by JsonCursor: what it refuses throws its
// InputError, naming `fileName`.
JsonValue jsonValueOf(JsonText& text, const std::string& fileName);
JsonValue jsonValueOf(std::string_view text, const std::string& fileName = "JSON");

// The value's JSON text with no blanks: keys and values separated by ':' and
// ',' alone, strings as jsonString writes them.
std::string compactJson(const JsonValue& value);
void appendCompactJson(std::string& out, const JsonValue& value);

}  // namespace stagegen
