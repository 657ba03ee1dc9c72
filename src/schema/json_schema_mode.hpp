#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "inspect/document_format.hpp"
#include "json/json_document.hpp"
#include "schema/json_schema_values.hpp"

namespace stagegen {

// Describes the JSON form of a record as a JSON Schema (draft 2020-12), as a
// mode of the one walk over the record's shape: what BuildMode takes back,
// so every dump that JsonWriter or the streamed dump writes. Records are
// objects with every field required and no other key (beside a text, its
// ".stored" key may be there); fixed arrays and rows have their lengths;
// each leaf is what its stored form describes (StoredForm::describeJson) and
// each list what its count describes (StoredCount::describeJson). A number-
// selected record's payload is walked for every possible number: the
// numbers with the same payload's form select it, the others none. The
// element of a list or a row that is a record is described once, in "$defs",
// under the keys from the document down to its first list, joined by dots
// ("palette.characters.flows"), and referred to wherever it is.
//
// The mode is also the describer of the stored forms (codec/json_form.hpp):
// each call makes one value of the schema, which goes to the member, element
// or alternative being described.
class JsonSchemaMode : public WalkModeDefaults {
 public:
  // The walk that this mode is of, for the payloads, which it walks itself.
  void attach(Walk<JsonSchemaMode>& walk) { walk_ = &walk; }

  // The walk's hooks.
  class KeyGuard {
   public:
    explicit KeyGuard(std::vector<std::string>& keys) : keys_(keys) {}
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;
    ~KeyGuard() { keys_.pop_back(); }

   private:
    std::vector<std::string>& keys_;
  };
  KeyGuard enterField(const char* name) {
    keys_.emplace_back(name);
    return KeyGuard(keys_);
  }
  template <class T, class WalkInto>
  void fieldValue(const char* name, T& value, WalkInto&& walkInto) {
    using Plain = std::remove_const_t<T>;
    // A record that a list has defined already is referred to.
    const auto defined = definitions_.find(typeKey<Plain>());
    JsonValue schema = defined != definitions_.end() ? referenceSchema(definitionNames_[defined->second])
                                                     : valueOf([&] { walkInto(value); });
    objects_.back().add(name, std::move(schema), true);
    // A text's stored form, where it is not the one written, is a key of its own beside it.
    if constexpr (std::is_same_v<Plain, std::string>) {
      JsonValue stored = valueOf([&] { StoredForm<std::string>::describeStored(*this); });
      objects_.back().add(std::string(name) + jsonStoredSuffix, std::move(stored), false);
    }
  }
  template <class T>
  void leaf(const char* /*name*/, const T& shape) {
    StoredForm<T>::describeJson(*this, shape);
  }
  void beginRecord() { objects_.emplace_back(); }
  void endRecord() { put(finishedObject()); }
  template <class Array>
  void beginArray(const Array& /*array*/) {
    arrays_.emplace_back();
    places_.push_back(Place::array);
  }
  void endArray() { put(finishedArray()); }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& /*shape*/, Elements&& elements) {
    const JsonValue element = valueOf([&] { elements(1); });
    JsonValue list = valueOf([&] { StoredCount<List>::describeJson(*this, [&] { put(element); }); });
    objects_.back().add(keys_.back(), std::move(list), true);
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& /*shape*/, std::size_t /*index*/) {
    return shapeOf<typename StoredCount<List>::Element>();
  }
  template <class Rows>
  void beginRows(const Rows& rows) {
    beginArray(rows);
  }
  void endRows() {
    JsonValue rows = finishedArray();
    objects_.back().add(keys_.back(), std::move(rows), true);
  }
  template <class T, class WalkInto>
  void element(const char* /*label*/, T& value, WalkInto&& walkInto) {
    using Plain = std::remove_const_t<T>;
    if constexpr (Described<Plain>) {
      put(definitionOf<Plain>([&] { walkInto(value); }));
    } else {
      walkInto(value);
    }
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* name, T& number, WalkInto&& walkInto) {
    selectingKey_ = name;
    walkInto(number);
  }
  // Every number's payload, grouped by their forms in the order of the
  // numbers; the walk itself walks none.
  template <NumberSelected R>
  const R* selectPayload(const R& /*shape*/, typename R::Number /*number*/) {
    using Number = typename R::Number;
    std::vector<PayloadChoice> choices;
    for (std::int64_t number = std::numeric_limits<Number>::min(); number <= std::numeric_limits<Number>::max();
         ++number) {
      shapeOfNumber<R>(static_cast<Number>(number)).visitPayload([&](const auto& payload) {
        JsonValue schema = valueOf([&] { walk_->walkValue(selectedPayloadName, payload); });
        for (PayloadChoice& choice : choices) {
          if (choice.payload == schema) {
            choice.numbers.push_back(number);
            return;
          }
        }
        choices.push_back({{number}, std::move(schema)});
      });
    }
    objects_.back().select(selectingKey_, selectedPayloadName, std::move(choices));
    return nullptr;
  }

  // The describer's calls (see codec/json_form.hpp).
  void integer(std::int64_t least, std::int64_t most) { put(integerSchema(least, most)); }
  void constant(std::int64_t value) { put(constantSchema(value)); }
  void hex(std::size_t size) {
    hex(size, [](std::size_t /*offset*/) { return false; });
  }
  template <class MustBeZero>
  void hex(std::size_t size, MustBeZero&& mustBeZero) {
    std::vector<bool> zero(size);
    for (std::size_t offset = 0; offset < size; ++offset) {
      zero[offset] = mustBeZero(offset);
    }
    put(hexSchema(zero));
  }
  void hexRun(bool leadingZero) { put(hexRunSchema(leadingZero)); }
  void text(bool zeroBytes, std::size_t fewest) { put(textSchema(zeroBytes, fewest)); }
  template <class Members>
  void object(Members&& members) {
    objects_.emplace_back();
    members();
    put(finishedObject());
  }
  template <class Value>
  void member(const char* key, Value&& value) {
    JsonValue schema = valueOf(value);
    objects_.back().add(key, std::move(schema), true);
  }
  template <class Value>
  void optionalMember(const char* key, Value&& value) {
    JsonValue schema = valueOf(value);
    objects_.back().add(key, std::move(schema), false);
  }
  template <class Element>
  void array(Element&& element) {
    put(arraySchema(valueOf(element)));
  }
  void emptyArray() { put(emptyArraySchema()); }
  template <class First, class Second>
  void either(First&& first, Second&& second) {
    JsonValue one = valueOf(first);
    put(oneOfSchema({std::move(one), valueOf(second)}));
  }

  // The whole document: the format's name under "format", the record's
  // fields, the bytes behind the record when there are any, and the
  // definitions.
  void beginDocument(std::string_view formatName) {
    objects_.emplace_back();
    objects_.back().add(documentFormatKey, constantSchema(std::string(formatName)), true);
  }
  JsonValue endDocument() {
    objects_.back().add(documentBytesBehindKey, valueOf([&] { hexRun(false); }), false);
    JsonValue document = finishedObject();
    JsonValue::Object& members = document.members();
    members.insert(members.begin(), JsonMember{"$schema", jsonSchemaDialect});
    JsonValue::Object definitions;
    for (std::size_t index = 0; index < definitionNames_.size(); ++index) {
      definitions.push_back({definitionNames_[index], std::move(*definitionValues_[index])});
    }
    if (!definitions.empty()) {
      members.push_back({"$defs", JsonValue::object(std::move(definitions))});
    }
    return document;
  }

 private:
  enum class Place { value, array };

  // A distinct address for each type, which names it here.
  template <class T>
  static const void* typeKey() {
    static const char key = 0;
    return &key;
  }

  // The one value that `describe()` makes.
  template <class Describe>
  JsonValue valueOf(Describe&& describe) {
    places_.push_back(Place::value);
    values_.emplace_back();
    describe();
    JsonValue value = std::move(values_.back().value());
    values_.pop_back();
    places_.pop_back();
    return value;
  }
  void put(JsonValue value) {
    if (places_.back() == Place::array) {
      arrays_.back().push_back(std::move(value));
    } else {
      values_.back() = std::move(value);
    }
  }
  JsonValue finishedObject() {
    JsonValue schema = objects_.back().schema();
    objects_.pop_back();
    return schema;
  }
  JsonValue finishedArray() {
    JsonValue schema = fixedArraySchema(std::move(arrays_.back()));
    arrays_.pop_back();
    places_.pop_back();
    return schema;
  }

  // The reference to the definition of T, described by `describe()` the
  // first time.
  template <class T, class Describe>
  JsonValue definitionOf(Describe&& describe) {
    const auto [at, added] = definitions_.emplace(typeKey<T>(), definitionNames_.size());
    if (added) {
      std::string name;
      for (const std::string& key : keys_) {
        name += (name.empty() ? "" : ".") + key;
      }
      definitionNames_.push_back(std::move(name));
      definitionValues_.emplace_back();
      JsonValue definition = valueOf(describe);
      definitionValues_[at->second] = std::move(definition);
    }
    return referenceSchema(definitionNames_[at->second]);
  }

  Walk<JsonSchemaMode>* walk_ = nullptr;
  std::vector<std::string> keys_;  // from the document to the field being walked
  std::vector<ObjectSchema> objects_;
  std::vector<std::vector<JsonValue>> arrays_;
  std::vector<std::optional<JsonValue>> values_;
  std::vector<Place> places_;
  std::string selectingKey_;
  // Each definition's name and value, in the order of their first use, and
  // where each type's is.
  std::vector<std::string> definitionNames_;
  std::vector<std::optional<JsonValue>> definitionValues_;
  std::map<const void*, std::size_t> definitions_;
};

// The JSON Schema of a Record's document, whose "format" is `formatName`.
class JsonSchemaWriter : public Walk<JsonSchemaMode> {
 public:
  JsonSchemaWriter() { mode().attach(*this); }
  JsonSchemaWriter(const JsonSchemaWriter&) = delete;
  JsonSchemaWriter& operator=(const JsonSchemaWriter&) = delete;

  template <class Record>
  JsonValue documentSchema(std::string_view formatName) {
    mode().beginDocument(formatName);
    describe(*this, shapeOf<Record>());
    return mode().endDocument();
  }
};

}  // namespace stagegen
