#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

#include "base/bytes.hpp"
#include "codec/byte_output.hpp"
#include "codec/byte_reader.hpp"
#include "codec/stored_outline.hpp"

namespace stagegen {

// Every leaf of a record (a value that the walk over a field list does not
// look into) has one StoredForm, the one place that says how it is stored:
//
//   using View                       what reading gives without building the
//                                    value: the value itself, or views into
//                                    the file's bytes
//   View read(cursor, shape)         the bounded read; `shape` is the value
//                                    being read into, or a value of its kind
//                                    (whose size or layout the read follows)
//   void build(value, view)          makes the value that `view` stands for
//   View view(value)                 the other way round, for writing
//   void write(out, view)            the encoder, for any output of bytes
//                                    (see ByteOutput: ByteWriter, BuiltBytes,
//                                    WriteBackComparison, WrittenSize)
//   size_t minimumSize(shape)        the fewest bytes it takes on disk
//   void show(out, value)            its JSON form, as calls to a presenter
//                                    (see codec/json_form.hpp)
//   void take(in, value)             the other way round: the value of its
//                                    JSON form, as calls to a taker (see
//                                    TakeRefusal), which refuses what the
//                                    stored form could not hold exactly
//   void outline(out, shape)         its stored form for other tools, as
//                                    calls to an outliner (see
//                                    codec/stored_outline.hpp)
//   void describeJson(out, shape)    the JSON values that take accepts, as
//                                    calls to a describer (a JSON Schema)
//   bool keepsEveryStoredForm        whether every stored form that reading
//                                    accepts is written back byte for byte
//                                    (a fixed-width value, say); the check of
//                                    canonical form passes such leaves by.
//                                    A leaf made of others may say it per
//                                    view: bool keepsStoredForm(view)
//
// The kinds of leaf are listed once, for the tests, in
// tests/support/leaf_kinds.hpp: the stored-form tests hold every listed kind
// to its claims, and the tests do not build while a record holds a leaf of a
// kind not listed there.
//
// Whether stored bytes are canonical (written back exactly so) is never
// stated apart: it is what the encoder, given what the reader made of them,
// writes (see writesBack).
template <class T>
struct StoredForm;

// What a leaf's take refuses of a JSON form that its taker has read: the
// taker words the message and names the place.
enum class TakeRefusal {
  zeroByteInText,          // a text, which ends at its first zero byte
  blockTooShort,           // a verbatim block given as a text of fewer than 2 bytes
  textTooLong,             // more bytes than a count can announce
  countWithBytes,          // a block's count alone that announces bytes
  otherLayout,             // a payload's layout that is not its number's (detail: the number's)
  unstoredImageByte,       // a payload image byte that is not stored is not 0 (detail: its offset)
  countNotNegative,        // a list's count given beside its elements that is not negative
  tooManyElements,         // more elements than a count can announce
  storedCountWithBytes,    // a text's stored count alone that announces bytes
  countWithoutText,        // a text's stored count of 1 or less beside a text that is not empty
  bytesBehindWithoutZero,  // bytes stored behind a text that do not begin with its zero
  storedTextOfOneByte,     // a text's stored form of 1 byte, which a count of 1 cannot store
};

template <class T>
concept StoredLeaf = requires {
  typename StoredForm<std::remove_const_t<T>>::View;
};

template <class T>
concept FixedWidthValue = std::same_as<T, std::uint8_t> || std::same_as<T, std::int8_t> ||
    std::same_as<T, std::int16_t> || std::same_as<T, std::int32_t>;

template <FixedWidthValue T>
struct StoredForm<T> {
  using View = T;
  static constexpr bool keepsEveryStoredForm = true;

  static View read(ByteReader& in, const T& /*shape*/) {
    if constexpr (std::same_as<T, std::uint8_t>) {
      return in.readUint8();
    } else if constexpr (std::same_as<T, std::int8_t>) {
      return in.readInt8();
    } else if constexpr (std::same_as<T, std::int16_t>) {
      return in.readInt16();
    } else {
      return in.readInt32();
    }
  }
  static void build(T& value, View view) { value = view; }
  static View view(const T& value) { return value; }
  template <class Out>
  static void write(Out& out, View value) {
    out.write(value);
  }
  static constexpr std::size_t minimumSize(const T& /*shape*/) { return sizeof(T); }
  template <class Presenter>
  static void show(Presenter& out, const T& value) {
    out.number(value);
  }
  template <class Taker>
  static void take(Taker& in, T& value) {
    in.number(value);
  }
  template <class Outliner>
  static void outline(Outliner& out, const T& /*shape*/) {
    out.integer(sizeof(T), std::is_signed_v<T>);
  }

  template <class Describer>
  static void describeJson(Describer& out, const T& /*shape*/) {
    out.integer(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  }
};

// A block of bytes stored as they are.
template <std::size_t N>
struct StoredForm<std::array<Byte, N>> {
  using View = ByteSpan;
  static constexpr bool keepsEveryStoredForm = true;

  static View read(ByteReader& in, const std::array<Byte, N>& /*shape*/) { return in.readSpan(N); }
  static void build(std::array<Byte, N>& value, View view) { std::copy(view.begin(), view.end(), value.begin()); }
  static View view(const std::array<Byte, N>& value) { return value; }
  template <class Out>
  static void write(Out& out, View bytes) {
    out.writeBytes(bytes);
  }
  static constexpr std::size_t minimumSize(const std::array<Byte, N>& /*shape*/) { return N; }
  template <class Presenter>
  static void show(Presenter& out, const std::array<Byte, N>& bytes) {
    out.hex(bytes);
  }
  template <class Taker>
  static void take(Taker& in, std::array<Byte, N>& bytes) {
    in.hex(std::span<Byte>(bytes));
  }
  template <class Outliner>
  static void outline(Outliner& out, const std::array<Byte, N>& /*shape*/) {
    out.bytes(N);
  }

  template <class Describer>
  static void describeJson(Describer& out, const std::array<Byte, N>& /*shape*/) {
    out.hex(N);
  }
};

// Compares what an encoder writes with the bytes that were read, as they are
// written, holding nothing: the check of canonical form.
class WriteBackComparison : public ByteOutput<WriteBackComparison> {
 public:
  explicit WriteBackComparison(ByteSpan stored) : stored_(stored) {}

  // Whether everything written equals the stored bytes, and all of them.
  bool same() const noexcept { return same_ && written_ == stored_.size(); }

 private:
  friend class ByteOutput<WriteBackComparison>;

  template <std::size_t N>
  void putValue(const std::array<Byte, N>& bytes) {
    compare(bytes.data(), N);
  }
  void putRun(ByteSpan bytes) { compare(bytes.data(), bytes.size()); }

  void compare(const Byte* bytes, std::size_t size) {
    if (!same_ || size > stored_.size() - written_) {
      same_ = false;
      return;
    }
    const Byte* const at = stored_.data() + written_;
    // Bytes written from where they are stored (a view that reading gave)
    // are those bytes.
    same_ = bytes == at || std::equal(bytes, bytes + size, at);
    written_ += size;
  }

  ByteSpan stored_;
  std::size_t written_ = 0;
  bool same_ = true;
};

// Counts what an encoder writes.
class WrittenSize : public ByteOutput<WrittenSize> {
 public:
  std::size_t size() const noexcept { return size_; }

 private:
  friend class ByteOutput<WrittenSize>;

  template <std::size_t N>
  void putValue(const std::array<Byte, N>& /*bytes*/) {
    size_ += N;
  }
  void putRun(ByteSpan bytes) { size_ += bytes.size(); }

  std::size_t size_ = 0;
};

// Whether writing what `view` (read from `stored`) stands for, by the stored
// form `Form`, gives exactly `stored` back.
template <class Form>
bool writesBackAs(const typename Form::View& view, ByteSpan stored) {
  WriteBackComparison comparison(stored);
  Form::write(comparison, view);
  return comparison.same();
}

// The same for a leaf.
template <class T>
bool writesBack(const typename StoredForm<T>::View& view, ByteSpan stored) {
  return writesBackAs<StoredForm<T>>(view, stored);
}

// Whether a leaf read as `view` is written back as stored whatever its bytes.
template <class T>
constexpr bool keepsStoredForm(const typename StoredForm<T>::View& view) {
  if constexpr (requires { StoredForm<T>::keepsStoredForm(view); }) {
    return StoredForm<T>::keepsStoredForm(view);
  } else {
    return StoredForm<T>::keepsEveryStoredForm;
  }
}

}  // namespace stagegen
