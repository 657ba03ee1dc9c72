#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/byte_writer.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"

namespace stagegen {

// Writes a record: each leaf by its own encoder, a resized list with its
// current size, a held one with its count as read.
class WriteMode : public WalkModeDefaults {
 public:
  WriteMode(ByteWriter& out, NoticeSink notices) : out_(out), notices_(std::move(notices)) {}

  template <class T>
  void leaf(const char* /*name*/, const T& value) {
    StoredForm<T>::write(out_, StoredForm<T>::view(value));
  }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& list, Elements&& elements) {
    const ListCountView count = StoredCount<List>::view(list);
    StoredCount<List>::write(out_, count);
    elements(count.elements);
  }
  template <NumberSelected R>
  const R* selectPayload(const R& record, typename R::Number /*number*/) {
    return asWalked(record);
  }
  void noPayload(std::string_view notice) { report(notices_, notice); }

 private:
  ByteWriter& out_;
  NoticeSink notices_;
};

using RecordWriter = Walk<WriteMode>;

}  // namespace stagegen
