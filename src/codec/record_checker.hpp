#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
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
// the fields are visited on a shape (a default record), and a payload is read
// into a scratch record that is dropped at once.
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
      : data_(data), cursor_(data, std::move(fileName)), sink_(std::move(notices)) {}
  // The echo writer's sink refers to this checker.
  RecordChecker(const RecordChecker&) = delete;
  RecordChecker& operator=(const RecordChecker&) = delete;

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
    const ByteSpan bytes = cursor_.readSpan(storedByteCount(count));
    // Written back as length + 1 and one zero, or the count 1 alone.
    const bool canonical =
        count == 1 || (count > 1 && std::find(bytes.begin(), bytes.end(), Byte{0}) == bytes.end() - 1);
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
    R& scratch = scratchFor<R>(readValue<typename R::Number>());
    if (!scratch.visitPayload([this](auto& payload) { this->payloadField(payload); })) {
      notices_.push_back(CheckedNotice{at, R::unsupportedNumberNotice});
      report(sink_, R::unsupportedNumberNotice);
    }
  }

 private:
  // A record of the number's kind to read a payload into, one per number
  // and thread, made once and reused: reading a payload sets every stored
  // field of it and leaves its other bytes as fresh (zero), so a reused one
  // reads as a fresh one would. Millions of commands thus take no allocation
  // each.
  template <NumberSelected R>
  static R& scratchFor(typename R::Number number) {
    using Number = typename R::Number;
    static_assert(sizeof(Number) == 1, "one scratch record for each possible number");
    thread_local std::array<std::unique_ptr<R>, 256> scratch;
    std::unique_ptr<R>& record = scratch[static_cast<std::uint8_t>(number)];
    if (!record) {
      record = std::make_unique<R>();
      record->selectNumber(number);
    }
    return *record;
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

  // A payload of a type with a stored form of its own is read as the reader
  // reads it and written back beside its stored bytes, to tell whether it is
  // canonical.
  template <class T>
  void payloadField(T& payload) {
    if constexpr (FixedWidthValue<T> || isByteBlock<T> || isFixedArray<T> || Described<T>) {
      field("payload", payload);
    } else {
      const std::size_t begin = cursor_.offset();
      readStored(cursor_, payload);
      if (canonical_) {
        echoAt_ = begin;
        echoEnd_ = cursor_.offset();
        echoMatches_ = true;
        writeStored(echo_, payload);
        echo_.flush();
        canonical_ = echoMatches_ && echoAt_ == echoEnd_;
      }
    }
  }

  void compareEcho(ByteSpan written) {
    if (!echoMatches_ || written.size() > echoEnd_ - echoAt_ ||
        !std::equal(written.begin(), written.end(), data_.begin() + static_cast<std::ptrdiff_t>(echoAt_))) {
      echoMatches_ = false;
      return;
    }
    echoAt_ += written.size();
  }

  static constexpr std::size_t echoChunkSize = 1 << 12;

  ByteSpan data_;
  ByteReader cursor_;
  NoticeSink sink_;
  bool canonical_ = true;
  std::vector<CheckedElement> watched_;
  std::vector<CheckedNotice> notices_;
  // Compares what a payload writes with its stored bytes [echoAt_, echoEnd_).
  std::size_t echoAt_ = 0;
  std::size_t echoEnd_ = 0;
  bool echoMatches_ = true;
  ByteWriter echo_{[this](ByteSpan written) { compareEcho(written); }, echoChunkSize};
};

}  // namespace stagegen
