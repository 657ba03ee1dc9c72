#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "inspect/hex_text.hpp"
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
    if (list.count >= 0) {
      writeElements(list.elements);
      return;
    }
    out_.beginObject();
    out_.key("count");
    out_.value(std::to_string(list.count));
    out_.key("elements");
    writeElements(list.elements);
    out_.endObject();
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
    out_.beginObject();
    out_.key("format");
    out_.value(jsonString(formatName));
    describe(*this, record);
    out_.endObject();
    out_.finish();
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
    out_.beginArray(false);
    for (const auto& element : elements) {
      writeValue(element);
    }
    out_.endArray();
  }

  Output& out_;
};

}  // namespace stagegen
