#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "inspect/document_format.hpp"
#include "json/hex_text.hpp"
#include "json/json_output.hpp"
#include "json/json_texts.hpp"

namespace stagegen {

// Shows a record as JSON events for an Output (JsonPrinter or TextLines),
// field by field in stored order, keyed by the fields' names: records as
// objects, fixed arrays as arrays (numbers on one line), rows as arrays, a
// list as its count shows it (StoredCount::show), a number-selected record's
// number and then its "payload" when the number has one, and every leaf as
// its stored form shows it (StoredForm::show), through the presenter calls
// of codec/json_form.hpp. Of those, hex(bytes) gives one string up to
// hexLineBytes bytes, else an array of lines, and text(bytes) a string or
// {"sjis": "<hex>"} (see jsonOfText). BuildMode (json_reader.hpp) takes
// exactly this form back.
template <class Output>
class ShowMode : public WalkModeDefaults {
 public:
  explicit ShowMode(Output& out) : out_(out) {}

  NoGuard enterField(const char* name) {
    out_.key(name);
    return {};
  }
  template <class T>
  void leaf(const char* /*name*/, const T& value) {
    StoredForm<T>::show(*this, value);
  }
  void beginRecord() { out_.beginObject(); }
  void endRecord() { out_.endObject(); }
  template <class Array>
  void beginArray(const Array& /*array*/) {
    out_.beginArray(FixedWidthValue<typename Array::value_type>);
  }
  void endArray() { out_.endArray(); }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& list, Elements&& elements) {
    const ListCountView count = StoredCount<List>::view(list);
    StoredCount<List>::show(*this, count, [&] { elements(count.elements); });
  }
  template <class Rows>
  void beginRows(const Rows& /*rows*/) {
    out_.beginArray(false);
  }
  void endRows() { out_.endArray(); }
  template <NumberSelected R>
  const R* selectPayload(const R& record, typename R::Number /*number*/) {
    return asWalked(record);
  }

  // The presenter of the leaves.
  void number(int value) { out_.numberValue(value); }
  void hex(ByteSpan bytes) {
    if (bytes.size() <= hexLineBytes) {
      out_.hexValue(bytes);
      return;
    }
    out_.beginArray(false);
    for (std::size_t start = 0; start < bytes.size(); start += hexLineBytes) {
      out_.hexValue(bytes.subspan(start, std::min(hexLineBytes, bytes.size() - start)));
    }
    out_.endArray();
  }
  void hexRun(ByteSpan bytes) { hex(bytes); }
  void text(std::string_view shiftJisBytes) { out_.textValue(jsonOfText(shiftJisBytes)); }
  template <class Members>
  void object(Members&& members) {
    out_.beginObject();
    members();
    out_.endObject();
  }
  template <class Show>
  void member(const char* key, Show&& show) {
    out_.key(key);
    show();
  }
  template <class Elements>
  void array(Elements&& elements) {
    out_.beginArray(false);
    elements();
    out_.endArray();
  }
  void emptyArray() {
    array([] {});
  }

  // The whole document: an object with the format's name, then the record's
  // fields.
  void beginDocument(std::string_view formatName) {
    out_.beginObject();
    out_.key(documentFormatKey);
    out_.value(jsonString(formatName));
  }
  // Bytes behind the record, as the document's last member.
  void bytesBehindRecord(ByteSpan bytes) {
    out_.key(documentBytesBehindKey);
    hex(bytes);
  }
  void endDocument() {
    out_.endObject();
    out_.finish();
  }

 private:
  Output& out_;
};

template <class Output>
class JsonWriter : public Walk<ShowMode<Output>> {
 public:
  explicit JsonWriter(Output& out) : Walk<ShowMode<Output>>(out) {}

  template <class Record>
  void writeDocument(std::string_view formatName, const Record& record) {
    this->mode().beginDocument(formatName);
    describe(*this, record);
    this->mode().endDocument();
  }
};

// A record's whole JSON text in one string, as dump prints it: for comparing
// documents and for the checks; dump itself streams.
template <class Record>
std::string jsonTextOf(std::string_view formatName, const Record& record) {
  std::string text;
  JsonPrinter printer([&text](std::string_view chunk) { text += chunk; });
  JsonWriter<JsonPrinter>(printer).writeDocument(formatName, record);
  return text;
}

}  // namespace stagegen
