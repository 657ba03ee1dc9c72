#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"

namespace stagegen {

// Writes a record through its field list: the exact mirror of RecordReader.
// A resized list is written with its current size, a held one with its count
// as read.
class RecordWriter {
 public:
  RecordWriter(ByteWriter& out, const NoticeSink& notices) : out_(out), notices_(notices) {}

  template <class T>
  void field(const char* name, const T& value) {
    if constexpr (std::same_as<T, std::uint8_t>) {
      out_.writeUint8(value);
    } else if constexpr (std::same_as<T, std::int8_t>) {
      out_.writeInt8(value);
    } else if constexpr (std::same_as<T, std::int16_t>) {
      out_.writeInt16(value);
    } else if constexpr (std::same_as<T, std::int32_t>) {
      out_.writeInt32(value);
    } else if constexpr (isByteBlock<T>) {
      out_.writeBytes(value);
    } else if constexpr (isFixedArray<T>) {
      for (const auto& element : value) {
        field(name, element);
      }
    } else if constexpr (Described<T>) {
      describe(*this, value);
    } else {
      writeStored(out_, value);
    }
  }
  void text(const char* /*name*/, const std::string& text) { writeCountedText(out_, text); }
  void verbatim(const char* /*name*/, const CountedBlock& block) { writeCountedBlock(out_, block); }

  template <class T>
  void list(const char* /*name*/, const char* label, const std::vector<T>& list) {
    out_.writeInt32(static_cast<std::int32_t>(list.size()));
    elements(label, list);
  }
  template <class T>
  void list(const char* /*name*/, const char* label, const HeldList<T>& list) {
    out_.writeInt32(list.count);
    elements(label, list.elements);
  }
  template <class Rows>
  void rows(const char* /*name*/, const char* label, const Rows& rows) {
    elements(label, rows);
  }

  template <NumberSelected R>
  void selected(const char* name, const R& record) {
    field(name, record.number());
    if (!record.visitPayload([this](const auto& payload) { this->field("payload", payload); })) {
      report(notices_, R::unsupportedNumberNotice);
    }
  }

 private:
  template <class Elements>
  void elements(const char* label, const Elements& elements) {
    for (const auto& element : elements) {
      field(label, element);
    }
  }

  ByteWriter& out_;
  const NoticeSink& notices_;
};

}  // namespace stagegen
