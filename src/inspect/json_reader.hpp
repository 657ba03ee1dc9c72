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
// names the JSON file, the place and the JSON path: a missing or unknown key
// (the two named together when their spellings are close), a value of the
// wrong kind (saying what is there), a number outside its field's width, a
// block of the wrong length, a digit string that is not hex, a text that
// code page 932 cannot hold, a payload whose layout is not its number's.
//
// Over a cursor that goes on past mistakes (JsonBuild's), a refused value
// is noted and skipped, and the walk goes on with the next one, so that one
// run finds every mistake that the text's structure lets it reach; the
// cursor's finish refuses them all, and what was built is then no file.
// Over any other cursor, the first mistake is refused at once.
class BuildMode : public WalkModeDefaults {
 public:
  BuildMode(JsonCursor& in, BuiltBytes& out) : in_(in), out_(out) {}

  // The walk's hooks.
  NoGuard enterField(const char* name);
  template <class T, class WalkInto>
  void fieldValue(const char* /*name*/, T& value, WalkInto&& walkInto) {
    if (!takeAbsence()) {
      taking([&] { walkInto(value); });
    }
  }
  template <class T, class WalkInto>
  void element(const char* /*label*/, T& value, WalkInto&& walkInto) {
    if (!skippingRows_) {
      taking([&] { walkInto(value); });
    }
  }
  template <class T>
  void leaf(const char* name, const T& shape) {
    T value = shape;
    if constexpr (std::is_same_v<T, std::string>) {
      // A text with its stored form beside it, under its key and ".stored".
      const bool taken = taking([&] { StoredForm<T>::take(*this, value); });
      storedKey_.assign(name);
      storedKey_ += jsonStoredSuffix;
      if (in_.findNearMember(storedKey_)) {
        if (!taken) {
          in_.skipValue();  // which a text refused leaves without its meaning
          return;
        }
        taking([&] { StoredForm<T>::writeStored(out_, StoredForm<T>::takeStored(*this, value)); });
        return;
      }
      StoredForm<T>::write(out_, StoredForm<T>::view(value));
    } else if constexpr (std::is_same_v<T, CommandPayload>) {
      std::optional<TakenStoredText> storedText;
      if (taking([&] { StoredForm<T>::take(*this, value, &storedText); })) {
        typename StoredForm<T>::View view = StoredForm<T>::view(value);
        view.takenText = storedText ? &*storedText : nullptr;
        StoredForm<T>::write(out_, view);
      }
    } else {
      if (taking([&] { StoredForm<T>::take(*this, value); })) {
        StoredForm<T>::write(out_, StoredForm<T>::view(value));
      }
    }
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* /*name*/, T& number, WalkInto&& /*walkInto*/) {
    if (takeAbsence() || !taking([&] { StoredForm<T>::take(*this, number); })) {
      payloadUnknown_ = true;
      return;
    }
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
    if (takeAbsence()) {
      return;
    }
    const std::size_t countAt = out_.size();
    StoredCount<List>::write(out_, ListCountView{});
    ListCountView count;
    if (taking([&] {
          count = StoredCount<List>::take(*this, [&] { return elements(std::numeric_limits<std::size_t>::max()); });
        })) {
      BuiltBytes::Overwrite overwrite = out_.overwriteAt(countAt);
      StoredCount<List>::writeTaken(overwrite, count);
    }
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
    skippingRows_ = takeAbsence() || !taking([&] { enterArrayOf(rows.size()); });
  }
  void endRows() {
    if (!skippingRows_) {
      in_.leaveArray();
    }
    skippingRows_ = false;
  }
  NoGuard enterElement(const char* /*label*/, std::size_t index) {
    if (!skippingRows_) {
      in_.toElement(index);
    }
    return {};
  }
  // Without a payload, a "payload" key is left over and refused as unknown;
  // behind a number that was refused, it is passed by.
  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number number) {
    if (payloadUnknown_) {
      payloadUnknown_ = false;
      if (in_.findMember(selectedPayloadName)) {
        in_.skipValue();
      }
      return nullptr;
    }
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
    if (!takeAbsence()) {
      take();
    }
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
  // Runs `take` over the value at the position; when it refuses the value,
  // which it has noted, skips what is left of the value and says so.
  template <class Take>
  bool taking(Take&& take) {
    const JsonCursor::Mark start = in_.mark();
    try {
      take();
      return true;
    } catch (const JsonValueRefused&) {
      skipRefused(start);
      return false;
    }
  }
  void skipRefused(const JsonCursor::Mark& start);
  // Whether the field just entered is missing, which its walk then passes by.
  bool takeAbsence() {
    const bool absent = absent_;
    absent_ = false;
    return absent;
  }
  void requireArray();
  void enterArrayOf(std::size_t size);
  std::int64_t readInteger(std::int64_t smallest, std::int64_t largest);
  void readHex(ByteBuffer& bytes);
  void readHexLine(ByteBuffer& bytes);
  // What the value at `start` is, for a message behind "…でなければなりませんが、".
  std::string found(const JsonCursor::Mark& start);
  [[noreturn]] void fail(const std::string& problem) const;
  [[noreturn]] void failAt(std::uint64_t offset, const std::string& problem) const;
  void noteMissing(std::size_t depth);

  // A key that an object lacks, noted when the object ends, beside an
  // unknown key of a close spelling when it has one.
  struct MissingKey {
    std::size_t depth = 0;  // of the object
    std::string key;
    std::uint64_t offset = 0;
    std::string path;
  };

  JsonCursor& in_;
  BuiltBytes& out_;
  std::vector<MissingKey> missing_;
  bool absent_ = false;          // the field just entered is missing
  bool payloadUnknown_ = false;  // its selecting number was missing or refused
  bool skippingRows_ = false;    // rows missing or refused
  std::string utf8_;             // scratch
  std::string storedKey_;        // scratch
  ByteBuffer hexBytes_;          // scratch
};

// Whether an unknown key is close enough to a missing one to be taken for
// a misspelling of it (see json_reader.cpp).
bool isCloseSpelling(std::string_view typed, std::string_view meant);

// One build of a record file from a JSON text, a step at a time, as
// stagedoc's build makes it; the text is read once, in pieces, going on past
// every mistake that the text's structure lets it go on past.
class JsonBuild {
 public:
  JsonBuild(JsonText& text, std::string fileName) : cursor_(text, std::move(fileName)) { cursor_.goOnPastMistakes(); }

  // The format that the document names under "format".
  DocumentFormat format();
  // Refuses the document's format, at its place, as a mistake of the JSON.
  [[noreturn]] void refuseFormat(const std::string& problem);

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

  // Runs `steps` over this build; when they refuse anything before the text
  // was read to its end, a mistake of the text behind (syntax, a key twice,
  // a number out of range) is refused instead, as it comes before what the
  // document says. Only the rest of the text is read for it.
  template <class Steps>
  decltype(auto) refusingTextFirst(Steps&& steps) {
    try {
      return steps();
    } catch (const ToolError&) {
      if (!cursor_.finished()) {
        cursor_.skipRest();
      }
      throw;
    }
  }

 private:
  JsonCursor cursor_;
  bool inDocument_ = false;
  std::uint64_t formatOffset_ = 0;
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
