#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/byte_reader.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_size.hpp"
#include "codec/walk.hpp"

namespace stagegen {

// Reads a record with the bounded cursor: every list element and row takes
// its place in the record path of messages ("キャラクター 40、フロー 3、コマ
// ンド 7") by itself, and every list count is checked against the bytes left
// before anything is allocated for it.
class ReadMode : public WalkModeDefaults {
 public:
  ReadMode(ByteReader& cursor, NoticeSink notices) : cursor_(cursor), notices_(std::move(notices)) {}

  template <class T>
  void leaf(const char* /*name*/, T& value) {
    StoredForm<T>::build(value, StoredForm<T>::read(cursor_, value));
  }
  template <class List, class Elements>
  void countedList(const char* label, List& list, Elements&& elements) {
    const ListCountView count = StoredCount<List>::read(cursor_, label);
    StoredCount<List>::build(list, count);
    elements(count.elements);
  }
  ByteReader::Scope enterElement(const char* label, std::size_t index) {
    return ByteReader::Scope(cursor_, label, static_cast<std::int64_t>(index));
  }
  template <NumberSelected R>
  R* selectPayload(R& record, typename R::Number number) {
    return takeNumber(record, number);
  }
  void noPayload(std::string_view notice) { report(notices_, notice); }

 private:
  ByteReader& cursor_;
  NoticeSink notices_;
};

using RecordReader = Walk<ReadMode>;

}  // namespace stagegen
