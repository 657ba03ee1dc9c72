#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "codec/little_endian.hpp"

namespace stagegen {

// Appends little-endian values and byte runs to a growing buffer. Writing to
// memory cannot fail.
//
// A writer given a sink passes its bytes on to it whenever a chunk is full,
// so that a large file never has to be held whole in memory; flush() passes
// on the rest (the destructor does not). Such a writer holds only the bytes
// not yet passed on.
class ByteWriter {
 public:
  ByteWriter() = default;
  ByteWriter(ByteSink sink, std::size_t chunkSize) : sink_(std::move(sink)), chunkSize_(chunkSize) {
    buffer_.reserve(chunkSize);
  }

  // Defined here, so that the compiler can inline them into the record
  // writers: a large file holds millions of fields.
  void writeUint8(std::uint8_t value) {
    buffer_.push_back(value);
    passOnWhenFull();
  }
  void writeInt8(std::int8_t value) {
    buffer_.push_back(static_cast<Byte>(value));
    passOnWhenFull();
  }
  void writeInt16(std::int16_t value) {
    std::array<Byte, 2> bytes;
    storeInt16(bytes.data(), value);
    appendSmall(bytes);
  }
  void writeInt32(std::int32_t value) {
    std::array<Byte, 4> bytes;
    storeInt32(bytes.data(), value);
    appendSmall(bytes);
  }
  void writeBytes(ByteSpan bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    passOnWhenFull();
  }
  void writeBytes(std::string_view bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    passOnWhenFull();
  }

  // Passes the buffered bytes on to the sink; nothing without one.
  void flush() {
    if (sink_ && !buffer_.empty()) {
      sink_(buffer_);
      passedOn_ += buffer_.size();
      buffer_.clear();
    }
  }

  // All bytes written, including those passed on.
  std::size_t size() const noexcept { return passedOn_ + buffer_.size(); }
  ByteBuffer take() noexcept { return std::move(buffer_); }

 private:
  // Byte by byte: faster than a range insertion for a field's few bytes.
  template <std::size_t N>
  void appendSmall(const std::array<Byte, N>& bytes) {
    for (const Byte byte : bytes) {
      buffer_.push_back(byte);
    }
    passOnWhenFull();
  }

  void passOnWhenFull() {
    if (buffer_.size() >= chunkSize_) {
      flush();
    }
  }

  ByteBuffer buffer_;
  ByteSink sink_;
  std::size_t chunkSize_ = std::numeric_limits<std::size_t>::max();
  std::size_t passedOn_ = 0;
};

// Small enough to stay in the processor's cache between being written and
// being passed on.
inline constexpr std::size_t streamChunkSize = std::size_t{1} << 18;

}  // namespace stagegen
