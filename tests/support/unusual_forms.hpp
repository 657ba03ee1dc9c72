#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/bytes.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "records/command_payload.hpp"

namespace stagegen::fixtures {

// Writes a record as a file that its reader accepts but that writing the
// record read from it would not give back: texts stored with bytes behind
// their zero, without their zero, or (empty) with a count of 0 or less, and
// empty resized lists stored with negative counts, each chosen by a seeded
// generator; then at least one byte behind the record, so that no file of
// them is in canonical form.
class UnusualWriteMode : public WalkModeDefaults {
 public:
  UnusualWriteMode(ByteWriter& out, std::uint32_t seed) : out_(out), random_(seed) {}

  template <class T>
  void leaf(const char* /*name*/, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      TakenStoredText stored;
      if (unusualText(value, stored)) {
        StoredForm<T>::writeStored(out_, stored);
      } else {
        StoredForm<T>::write(out_, StoredForm<T>::view(value));
      }
    } else if constexpr (std::is_same_v<T, CommandPayload>) {
      typename StoredForm<T>::View view = StoredForm<T>::view(value);
      TakenStoredText stored;
      if (value.layout().textKind == PayloadTextKind::text && unusualText(value.text(), stored)) {
        view.takenText = &stored;
      }
      StoredForm<T>::write(out_, view);
    } else {
      StoredForm<T>::write(out_, StoredForm<T>::view(value));
    }
  }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& list, Elements&& elements) {
    const ListCountView count = StoredCount<List>::view(list);
    if (!isHeldList<List> && count.elements == 0 && below(3) == 0) {
      out_.writeInt32(-static_cast<std::int32_t>(1 + below(100000)));
    } else {
      StoredCount<List>::write(out_, count);
    }
    elements(count.elements);
  }
  template <NumberSelected R>
  const R* selectPayload(const R& record, typename R::Number /*number*/) {
    return asWalked(record);
  }

  // One of: bytes behind the zero, no zero, an empty text's count 0 or
  // less, or (one time in four) the text as written.
  bool unusualText(std::string_view text, TakenStoredText& stored) {
    stored.bytes.assign(text);
    switch (below(4)) {
      case 0:
        return false;
      case 1:
        if (text.size() >= 2) {
          break;  // without its zero
        }
        [[fallthrough]];
      case 2:
        if (text.empty() && below(2) == 0) {
          stored.bytes.clear();
          stored.count = below(2) == 0 ? 0 : -static_cast<std::int32_t>(1 + below(1000));
          return true;
        }
        [[fallthrough]];
      default:
        stored.bytes += '\0';
        for (std::uint32_t count = 1 + below(6); count > 0; --count) {
          stored.bytes += static_cast<char>(below(256));
        }
    }
    stored.count = static_cast<std::int32_t>(stored.bytes.size());
    return true;
  }
  std::uint32_t below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
  }

 private:
  ByteWriter& out_;
  std::mt19937 random_;
};

// The file of `record` in such unusual forms, with 1 to 40 bytes behind it.
template <class Record>
ByteBuffer unusualFileOf(const Record& record, std::uint32_t seed) {
  ByteWriter out;
  Walk<UnusualWriteMode> writer(out, seed);
  writer.field("", record);
  for (std::uint32_t behind = 1 + writer.mode().below(40); behind > 0; --behind) {
    out.writeUint8(static_cast<std::uint8_t>(writer.mode().below(256)));
  }
  return out.take();
}

}  // namespace stagegen::fixtures
