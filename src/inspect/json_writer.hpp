#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "inspect/hex_text.hpp"
#include "inspect/json_output.hpp"
#include "inspect/json_texts.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// Shows a record through its field list as JSON events for an Output
// (JsonPrinter or TextLines), field by field in stored order, keyed by the
// fields' names:
//   values             numbers
//   byte blocks        hex digits, one string up to hexLineBytes bytes, else an
//                      array of lines
//   fixed arrays       arrays (numbers on one line)
//   texts              strings, or {"sjis": "<hex>"} (see jsonOfText)
//   verbatim blocks    as a text when the count is greater than 1 (the count
//                      is then the number of bytes), else {"count": n}
//   lists and rows     arrays; a held list whose count is negative is
//                      {"count": n, "elements": []}
//   number-selected    the number, then "payload" when the number has one
//   command payloads   {"layout": n, "image": <hex lines>, "text": <text>}
// JsonReader reads exactly this form back.
template <class Output>
class JsonWriter {
 public:
  explicit JsonWriter(Output& out) : out_(out) {}

  template <class T>
  void field(const char* name, const T& value) {
    out_.key(name);
    writeValue(value);
  }
  void text(const char* name, const std::string& text) {
    out_.key(name);
    out_.textValue(jsonOfText(text));
  }
  void verbatim(const char* name, const CountedBlock& block) {
    out_.key(name);
    writeBlock(block);
  }
  template <class T>
  void list(const char* name, const char* /*label*/, const std::vector<T>& list) {
    out_.key(name);
    writeElements(list);
  }
  template <class T>
  void list(const char* name, const char* /*label*/, const HeldList<T>& list) {
    out_.key(name);
    beginList(list.count);
    for (const T& element : list.elements) {
      writeValue(element);
    }
    endList(list.count);
  }
  template <class Rows>
  void rows(const char* name, const char* /*label*/, const Rows& rows) {
    out_.key(name);
    writeElements(rows);
  }
  template <NumberSelected R>
  void selected(const char* name, const R& record) {
    field(name, record.number());
    record.visitPayload([this](const auto& payload) { this->field("payload", payload); });
  }

  // The whole document: the format's name, then the record's fields.
  template <class Record>
  void writeDocument(std::string_view formatName, const Record& record) {
    beginDocument(formatName);
    describe(*this, record);
    endDocument();
  }

  // The same document shown a part at a time (see StreamingDump), in the
  // form that the calls above give the whole: the document begun, the keys
  // and objects of the records around the lists, each list begun, its
  // elements one at a time, the list ended, and the document ended.
  void beginDocument(std::string_view formatName) {
    out_.beginObject();
    out_.key("format");
    out_.value(jsonString(formatName));
  }
  void endDocument() {
    out_.endObject();
    out_.finish();
  }
  // `heldCount` is a held list's count as read, or 0 for any other list or
  // rows; a negative one shows the list as {"count": n, "elements": [...]}.
  void beginList(std::int32_t heldCount) {
    if (heldCount < 0) {
      out_.beginObject();
      out_.key("count");
      out_.value(std::to_string(heldCount));
      out_.key("elements");
    }
    out_.beginArray(false);
  }
  void endList(std::int32_t heldCount) {
    out_.endArray();
    if (heldCount < 0) {
      out_.endObject();
    }
  }
  // One element of a list or rows, or any value, without a key.
  template <class T>
  void element(const T& value) {
    writeValue(value);
  }

 private:
  template <class T>
  void writeValue(const T& value) {
    if constexpr (FixedWidthValue<T>) {
      out_.value(std::to_string(static_cast<int>(value)));
    } else if constexpr (isByteBlock<T>) {
      writeHex(value);
    } else if constexpr (isFixedArray<T>) {
      out_.beginArray(FixedWidthValue<typename T::value_type>);
      for (const auto& element : value) {
        writeValue(element);
      }
      out_.endArray();
    } else {
      static_assert(Described<T>, "a field is a value, a block, an array or a described record");
      out_.beginObject();
      describe(*this, value);
      out_.endObject();
    }
  }
  // The one leaf with a stored form of its own.
  void writeValue(const CommandPayload& payload) {
    out_.beginObject();
    out_.key("layout");
    out_.value(std::to_string(payload.layoutNumber()));
    out_.key("image");
    writeHex(payload.image());
    if (payload.layout().textKind == PayloadTextKind::text) {
      out_.key("text");
      out_.textValue(jsonOfText(payload.text()));
    } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      out_.key("text");
      writeBlock(payload.layout17Text());
    }
    out_.endObject();
  }

  void writeHex(ByteSpan bytes) {
    if (bytes.size() <= hexLineBytes) {
      out_.value('"' + hexDigits(bytes) + '"');
      return;
    }
    out_.beginArray(false);
    for (std::size_t start = 0; start < bytes.size(); start += hexLineBytes) {
      out_.value('"' + hexDigits(bytes.subspan(start, std::min(hexLineBytes, bytes.size() - start))) + '"');
    }
    out_.endArray();
  }
  void writeBlock(const CountedBlock& block) {
    if (block.count > 1) {
      out_.textValue(jsonOfText(block.bytes));
      return;
    }
    out_.beginObject();
    out_.key("count");
    out_.value(std::to_string(block.count));
    out_.endObject();
  }
  template <class Elements>
  void writeElements(const Elements& elements) {
    beginList(0);
    for (const auto& element : elements) {
      writeValue(element);
    }
    endList(0);
  }

  Output& out_;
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
