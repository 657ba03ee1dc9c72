#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/bytes.hpp"
#include "base/tool_error.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "inspect/built_bytes.hpp"
#include "inspect/document_format.hpp"
#include "json/json_cursor.hpp"
#include "json/json_text.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// Builds a record file from the JSON form that JsonWriter writes, as a mode
// of the one walk over the record's shape: each leaf is taken from its JSON
// form by its stored form (StoredForm::take, with this mode as the taker)
// and written at once, so that neither the document nor the record is ever
// held whole; a list's count is set behind its elements. Anything that the
// binary form could not hold exactly is refused with an InputError that
// names the JSON file and the JSON path: a missing or unknown key, a value
// of the wrong kind, a number outside its field's width, a block of the
// wrong length, a digit string that is not hex, a text that code page 932
// cannot hold, a payload whose layout is not its number's.
class BuildMode : public WalkModeDefaults {
 public:
  BuildMode(JsonCursor& in, BuiltBytes& out) : in_(in), out_(out) {}

  // The walk's hooks.
  NoGuard enterField(const char* name);
  template <class T>
  void leaf(const char* name, const T& shape) {
    T value = shape;
    if constexpr (std::is_same_v<T, std::string>) {
      // A text with its stored form beside it, under its key and ".stored".
      StoredForm<T>::take(*this, value);
      storedKey_.assign(name);
      storedKey_ += jsonStoredSuffix;
      if (in_.findNearMember(storedKey_)) {
        StoredForm<T>::writeStored(out_, StoredForm<T>::takeStored(*this, value));
        return;
      }
      StoredForm<T>::write(out_, StoredForm<T>::view(value));
    } else if constexpr (std::is_same_v<T, CommandPayload>) {
      std::optional<TakenStoredText> storedText;
      StoredForm<T>::take(*this, value, &storedText);
      typename StoredForm<T>::View view = StoredForm<T>::view(value);
      view.takenText = storedText ? &*storedText : nullptr;
      StoredForm<T>::write(out_, view);
    } else {
      StoredForm<T>::take(*this, value);
      StoredForm<T>::write(out_, StoredForm<T>::view(value));
    }
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* /*name*/, T& number, WalkInto&& /*walkInto*/) {
    StoredForm<T>::take(*this, number);
    StoredForm<T>::write(out_, StoredForm<T>::view(number));
  }
  void beginRecord();
  void endRecord();
  template <class Array>
  void beginArray(const Array& array) {
    enterArrayOf(array.size());
  }
  void endArray() { in_.leaveArray(); }
  NoGuard enterIndex(std::size_t index) {
    in_.toElement(index);
    return {};
  }
  // The list's count is written when its JSON form has been taken, over
  // the bytes kept for it in front of the elements.
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& /*list*/, Elements&& elements) {
    const std::size_t countAt = out_.size();
    StoredCount<List>::write(out_, ListCountView{});
    const ListCountView count =
        StoredCount<List>::take(*this, [&] { return elements(std::numeric_limits<std::size_t>::max()); });
    BuiltBytes::Overwrite overwrite = out_.overwriteAt(countAt);
    StoredCount<List>::writeTaken(overwrite, count);
  }
  template <class List>
  bool hasElement(const List& /*list*/, std::size_t index, std::size_t most) {
    return index < most && in_.toElement(index);
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& /*list*/, std::size_t /*index*/) {
    return shapeOf<typename StoredCount<List>::Element>();
  }
  template <class Rows>
  void beginRows(const Rows& rows) {
    enterArrayOf(rows.size());
  }
  void endRows() { in_.leaveArray(); }
  NoGuard enterElement(const char* /*label*/, std::size_t index) {
    in_.toElement(index);
    return {};
  }
  // Without a payload, a "payload" key is left over and refused as unknown.
  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number number) {
    return shapeFor<R>(number);
  }

  // The taker's calls (see StoredForm::take).
  template <FixedWidthValue T>
  void number(T& value) {
    value = static_cast<T>(readInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  void hex(std::span<Byte> block);
  void hexRun(std::string& bytes);
  template <class Take>
  bool optionalMember(const char* key, Take&& take) {
    if (!in_.findNearMember(key)) {
      return false;
    }
    take();
    return true;
  }
  // The bytes behind the record, when the document has them (see
  // documentBytesBehindKey).
  void bytesBehindRecord();
  void text(std::string& bytes);
  template <class Take>
  bool objectWith(const char* key, Take&& take) {
    if (in_.peek() != JsonCursor::Kind::object) {
      return false;
    }
    const JsonCursor::Mark start = in_.mark();
    in_.enterObject();
    if (!in_.findMember(key)) {
      in_.returnTo(start);
      return false;
    }
    take();
    endRecord();
    return true;
  }
  template <class Members>
  void object(Members&& members) {
    beginRecord();
    members();
    endRecord();
  }
  template <class Take>
  void member(const char* key, Take&& take) {
    enterField(key);
    take();
  }
  template <class Elements>
  void array(Elements&& elements) {
    requireArray();
    in_.enterArray();
    elements();
    in_.leaveArray();
  }
  void emptyArray();
  bool atArray() { return in_.peek() == JsonCursor::Kind::array; }
  [[noreturn]] void refuse(TakeRefusal refusal, std::size_t detail = 0) const;

 private:
  void requireArray();
  void enterArrayOf(std::size_t size);
  std::int64_t readInteger(std::int64_t smallest, std::int64_t largest);
  void readHex(ByteBuffer& bytes);
  void readHexLine(ByteBuffer& bytes);
  [[noreturn]] void fail(const std::string& problem) const;

  JsonCursor& in_;
  BuiltBytes& out_;
  std::string utf8_;       // scratch
  std::string storedKey_;  // scratch
  ByteBuffer hexBytes_;    // scratch
};

// One build of a record file from a JSON text, a step at a time, as
// stagedoc's build makes it; the text is read once, in pieces.
class JsonBuild {
 public:
  JsonBuild(JsonText& text, std::string fileName) : text_(text), cursor_(text, std::move(fileName)) {}

  // The format that the document names under "format".
  DocumentFormat format();

  // The file of the Record that the document describes beside its format.
  template <class Record>
  BuiltBytes record() {
    BuiltBytes bytes;
    Walk<BuildMode> walk(cursor_, bytes);
    if (!inDocument_) {
      walk.mode().beginRecord();
      walk.mode().enterField(documentFormatKey);
      cursor_.skipValue();
      inDocument_ = true;
    }
    describe(walk, shapeOf<Record>());
    walk.mode().bytesBehindRecord();
    walk.mode().endRecord();
    cursor_.finish();
    return bytes;
  }

  // Runs `steps` over this build; when they refuse anything, a mistake of
  // the JSON text itself (syntax, a key twice, a number out of range) is
  // refused instead wherever it is, as it comes before what the document
  // says.
  template <class Steps>
  decltype(auto) refusingTextFirst(Steps&& steps) {
    try {
      return steps();
    } catch (const ToolError&) {
      checkWholeText();
      throw;
    }
  }

 private:
  void checkWholeText();

  JsonText& text_;
  JsonCursor cursor_;
  bool inDocument_ = false;
};

// The bytes of the Record file that a JSON text describes, refused as
// stagedoc's build refuses it.
template <class Record>
ByteBuffer builtFileOf(std::string_view json, const std::string& fileName) {
  JsonText text(json);
  JsonBuild build(text, fileName);
  return build.refusingTextFirst([&] { return build.record<Record>().whole(); });
}

}  // namespace stagegen
