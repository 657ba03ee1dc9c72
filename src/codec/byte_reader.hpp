#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "codec/little_endian.hpp"

namespace stagegen {

// The largest list count that announces no elements: a count of 0 or less
// means none.
inline constexpr std::int32_t largestCountWithoutElements = 0;

// A cursor over the bytes of one input file. Every read is bounded by the
// data given: a read past the end throws an InputError that names the file,
// the offset and the records being read (see Scope), so a reader can never use
// a value that was not in the file.
class ByteReader {
 public:
  ByteReader(ByteSpan data, std::string fileName);
  // The reader only views its data, which must outlive it.
  ByteReader(ByteBuffer&& data, std::string fileName) = delete;

  // The reads are defined here, so that the compiler can inline them into
  // the record readers: a large file holds millions of fields.
  std::uint8_t readUint8() {
    require(1);
    return data_[offset_++];
  }
  std::int8_t readInt8() {
    return static_cast<std::int8_t>(readUint8());  // two's complement
  }
  std::int16_t readInt16() {
    require(2);
    const std::int16_t value = loadInt16(data_.data() + offset_);
    offset_ += 2;
    return value;
  }
  std::int32_t readInt32() {
    require(4);
    const std::int32_t value = loadInt32(data_.data() + offset_);
    offset_ += 4;
    return value;
  }
  // The next `size` bytes, viewed where they are.
  ByteSpan readSpan(std::size_t size) {
    require(size);
    const ByteSpan bytes = data_.subspan(offset_, size);
    offset_ += size;
    return bytes;
  }
  // The next `size` bytes as a byte string.
  std::string readString(std::size_t size) {
    require(size);
    const auto first = data_.begin() + static_cast<std::ptrdiff_t>(offset_);
    std::string bytes(first, first + static_cast<std::ptrdiff_t>(size));
    offset_ += size;
    return bytes;
  }

  std::size_t offset() const noexcept { return offset_; }
  std::size_t remaining() const noexcept { return data_.size() - offset_; }
  bool atEnd() const noexcept { return offset_ == data_.size(); }

  // The number of elements that a list count announces (0 for a count of 0 or
  // less). A count that the rest of the file could not hold, at
  // `minimumElementSize` stored bytes per element, is refused here, before
  // anything is allocated for it; `label` names the elements in the message.
  std::size_t elementCount(std::int32_t count, std::size_t minimumElementSize, const char* label = "要素") const;

  // Throws the InputError for `problem` at the current offset, naming the
  // records being read.
  [[noreturn]] void fail(const std::string& problem) const;

  // Names one record being read, for the duration of its reading, such as
  // "フロー 3" inside "キャラクター 40". `label` must outlive the scope (a
  // string literal). A large file enters millions of scopes, so each is held
  // where it is made, linked to the one around it.
  class Scope {
   public:
    Scope(ByteReader& reader, const char* label, std::int64_t index = noIndex)
        : reader_(reader), label_(label), index_(index), outer_(reader.innermost_) {
      reader_.innermost_ = this;
    }
    ~Scope() { reader_.innermost_ = outer_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    static constexpr std::int64_t noIndex = -1;

   private:
    friend class ByteReader;

    ByteReader& reader_;
    const char* label_;
    std::int64_t index_;
    const Scope* outer_;
  };

  // The records being read, outermost first, e.g. "キャラクター 40、フロー 3".
  std::string context() const;

 private:
  // Ensures that `size` more bytes are there before they are read.
  void require(std::size_t size) const {
    if (size > remaining()) {
      failTruncated(size);
    }
  }
  [[noreturn]] void failTruncated(std::size_t size) const;

  ByteSpan data_;
  std::size_t offset_ = 0;
  std::string fileName_;
  const Scope* innermost_ = nullptr;
};

}  // namespace stagegen
