#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/stored_size.hpp"

namespace stagegen {

// Reads a record through its field list with the bounded cursor: every list
// element and row takes its place in the record path of messages ("キャラク
// ター 40、フロー 3、コマンド 7") by itself, and every list count is checked
// against the bytes left before anything is allocated for it.
class RecordReader {
 public:
  RecordReader(ByteReader& cursor, const NoticeSink& notices) : cursor_(cursor), notices_(notices) {}

  template <class T>
  void field(const char* name, T& value) {
    if constexpr (std::same_as<T, std::uint8_t>) {
      value = cursor_.readUint8();
    } else if constexpr (std::same_as<T, std::int8_t>) {
      value = cursor_.readInt8();
    } else if constexpr (std::same_as<T, std::int16_t>) {
      value = cursor_.readInt16();
    } else if constexpr (std::same_as<T, std::int32_t>) {
      value = cursor_.readInt32();
    } else if constexpr (isByteBlock<T>) {
      cursor_.readBytes(value);
    } else if constexpr (isFixedArray<T>) {
      for (auto& element : value) {
        field(name, element);
      }
    } else if constexpr (Described<T>) {
      describe(*this, value);
    } else {
      readStored(cursor_, value);
    }
  }
  void text(const char* /*name*/, std::string& text) { text = readCountedText(cursor_); }
  void verbatim(const char* /*name*/, CountedBlock& block) { block = readCountedBlock(cursor_); }

  template <class T>
  void list(const char* /*name*/, const char* label, std::vector<T>& list) {
    const std::size_t count = cursor_.elementCount(cursor_.readInt32(), minimumStoredSize<T>(), label);
    list.clear();
    list.resize(count);
    elements(label, list);
  }
  template <class T>
  void list(const char* /*name*/, const char* label, HeldList<T>& list) {
    list.count = cursor_.readInt32();
    const std::size_t count = cursor_.elementCount(list.count, minimumStoredSize<T>(), label);
    list.elements.clear();
    list.elements.resize(count);
    elements(label, list.elements);
  }
  template <class Rows>
  void rows(const char* /*name*/, const char* label, Rows& rows) {
    elements(label, rows);
  }

  template <NumberSelected R>
  void selected(const char* name, R& record) {
    typename R::Number number{};
    field(name, number);
    record.selectNumber(number);
    if (!record.visitPayload([this](auto& payload) { this->field("payload", payload); })) {
      report(notices_, R::unsupportedNumberNotice);
    }
  }

 private:
  template <class Elements>
  void elements(const char* label, Elements& elements) {
    for (std::size_t index = 0; index < elements.size(); ++index) {
      const ByteReader::Scope scope(cursor_, label, static_cast<std::int64_t>(index));
      field(label, elements[index]);
    }
  }

  ByteReader& cursor_;
  const NoticeSink& notices_;
};

}  // namespace stagegen
