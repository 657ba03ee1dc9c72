#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/stored_size.hpp"
#include "host/bytes.hpp"

namespace stagegen {

// Where one element of a watched kind lies in the file, and whether writing
// it back from its record would give exactly its stored bytes.
struct CheckedElement {
  std::size_t begin = 0;  // the offset of its first byte
  std::size_t end = 0;    // the offset behind its last byte
  bool canonical = true;

  friend bool operator==(const CheckedElement&, const CheckedElement&) = default;
};

// A notice met while checking, at the offset of the number that gave it.
struct CheckedNotice {
  std::size_t offset = 0;
  std::string_view message;
};

// Walks a record's field list over a file as RecordReader does, with every
// bound and count check the reader makes and the same messages, offsets and
// record paths, and the same notices in the same order, but builds nothing:
// the fields are visited on a shape (a default record), and a payload on the
// shape of its number's payload.
//
// On the way it records every element of a list of `Watched` records (such
// as the palette's characters) and tells for each whether it is canonical:
// whether writing its record back would give exactly its stored bytes. A
// record is not canonical when it holds a text whose count is not its length
// plus one with one zero at the end, a resized list with a negative count, or
// a payload whose stored form does not come back as stored. Held lists and
// verbatim blocks are always written back as read.
template <class Watched>
class RecordChecker {
 public:
  RecordChecker(ByteSpan data, std::string fileName, NoticeSink notices)
      : cursor_(data, std::move(fileName)), sink_(std::move(notices)) {}

  // Checks one Record at the current offset.
  template <class Record>
  void check() {
    field("", shapeOf<Record>());
  }

  // The offset behind everything checked.
  std::size_t offset() const noexcept { return cursor_.offset(); }
  // Whether everything checked outside the watched elements is canonical.
  bool canonical() const noexcept { return canonical_; }
  const std::vector<CheckedElement>& watched() const noexcept { return watched_; }
  const std::vector<CheckedNotice>& notices() const noexcept { return notices_; }

  template <class T>
  void field(const char* name, const T& value) {
    if constexpr (FixedWidthValue<T>) {
      static_cast<void>(readValue<T>());
    } else if constexpr (isByteBlock<T>) {
      static_cast<void>(cursor_.readSpan(value.size()));
    } else if constexpr (isFixedArray<T>) {
      // One value at a time, as the reader reads them, so that a truncated
      // array fails at the same offset.
      for (const auto& element : value) {
        field(name, element);
      }
    } else {
      describe(*this, value);
    }
  }
  void text(const char* /*name*/, const std::string& /*text*/) {
    const std::int32_t count = cursor_.readInt32();
    const bool canonical = isCanonicalText(count, cursor_.readSpan(storedByteCount(count)));
    canonical_ = canonical_ && canonical;
  }
  void verbatim(const char* /*name*/, const CountedBlock& /*block*/) {
    const std::int32_t count = cursor_.readInt32();
    static_cast<void>(cursor_.readSpan(storedByteCount(count)));
  }

  template <class T>
  void list(const char* /*name*/, const char* label, const std::vector<T>& /*list*/) {
    const std::int32_t count = cursor_.readInt32();
    // Written back with its size, which is 0 for a negative count.
    canonical_ = canonical_ && count >= 0;
    elements<T>(label, cursor_.elementCount(count, minimumStoredSize<T>(), label));
  }
  template <class T>
  void list(const char* /*name*/, const char* label, const HeldList<T>& /*list*/) {
    elements<T>(label, cursor_.elementCount(cursor_.readInt32(), minimumStoredSize<T>(), label));
  }
  template <class Rows>
  void rows(const char* /*name*/, const char* label, const Rows& rows) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const ByteReader::Scope scope(cursor_, label, static_cast<std::int64_t>(index));
      field(label, rows[index]);
    }
  }

  template <NumberSelected R>
  void selected(const char* /*name*/, const R& /*record*/) {
    const std::size_t at = cursor_.offset();
    const R& shape = shapeFor<R>(readValue<typename R::Number>());
    if (!shape.visitPayload([this](const auto& payload) { this->payloadField(payload); })) {
      notices_.push_back(CheckedNotice{at, R::unsupportedNumberNotice});
      report(sink_, R::unsupportedNumberNotice);
    }
  }

 private:
  // A record of the number's kind, whose payload is the shape to check a
  // stored payload on: made once for every number, so that millions of
  // commands take no allocation each.
  template <NumberSelected R>
  static const R& shapeFor(typename R::Number number) {
    using Number = typename R::Number;
    static_assert(sizeof(Number) == 1, "one shape for each possible number");
    static const std::array<R, 256> shapes = [] {
      std::array<R, 256> all{};
      for (std::size_t index = 0; index < all.size(); ++index) {
        all[index].selectNumber(static_cast<Number>(index));
      }
      return all;
    }();
    return shapes[static_cast<std::uint8_t>(number)];
  }

  template <FixedWidthValue T>
  T readValue() {
    if constexpr (std::same_as<T, std::uint8_t>) {
      return cursor_.readUint8();
    } else if constexpr (std::same_as<T, std::int8_t>) {
      return cursor_.readInt8();
    } else if constexpr (std::same_as<T, std::int16_t>) {
      return cursor_.readInt16();
    } else {
      return cursor_.readInt32();
    }
  }

  template <class T>
  void elements(const char* label, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      const ByteReader::Scope scope(cursor_, label, static_cast<std::int64_t>(index));
      if constexpr (std::same_as<T, Watched>) {
        watchedElement<T>(label);
      } else {
        field(label, shapeOf<T>());
      }
    }
  }

  template <class T>
  void watchedElement(const char* label) {
    const bool outer = canonical_;
    canonical_ = true;
    CheckedElement element;
    element.begin = cursor_.offset();
    field(label, shapeOf<T>());
    element.end = cursor_.offset();
    element.canonical = canonical_;
    watched_.push_back(element);
    canonical_ = outer;
  }

  // A payload of a type with a stored form of its own is passed over by its
  // own check, which tells whether it is canonical.
  template <class T>
  void payloadField(const T& payload) {
    if constexpr (FixedWidthValue<T> || isByteBlock<T> || isFixedArray<T> || Described<T>) {
      field("payload", payload);
    } else {
      const bool canonical = checkStored(cursor_, payload);
      canonical_ = canonical_ && canonical;
    }
  }

  ByteReader cursor_;
  NoticeSink sink_;
  bool canonical_ = true;
  std::vector<CheckedElement> watched_;
  std::vector<CheckedNotice> notices_;
};

}  // namespace stagegen
