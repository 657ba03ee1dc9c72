#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "host/bytes.hpp"

namespace stagegen {

// Where a writer passes its bytes on to, a chunk at a time.
using ByteSink = std::function<void(ByteSpan)>;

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
    const auto bits = static_cast<std::uint16_t>(value);
    buffer_.push_back(static_cast<Byte>(bits & 0xFFU));
    buffer_.push_back(static_cast<Byte>(bits >> 8));
    passOnWhenFull();
  }
  void writeInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    buffer_.push_back(static_cast<Byte>(bits & 0xFFU));
    buffer_.push_back(static_cast<Byte>((bits >> 8) & 0xFFU));
    buffer_.push_back(static_cast<Byte>((bits >> 16) & 0xFFU));
    buffer_.push_back(static_cast<Byte>(bits >> 24));
    passOnWhenFull();
  }
  void writeBytes(ByteSpan bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    passOnWhenFull();
  }
  void writeBytes(std::string_view bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    passOnWhenFull();
  }

  void field(std::uint8_t value) { writeUint8(value); }
  void field(std::int8_t value) { writeInt8(value); }
  void field(std::int16_t value) { writeInt16(value); }
  void field(std::int32_t value) { writeInt32(value); }
  template <std::size_t N>
  void field(const std::array<Byte, N>& block) {
    writeBytes(block);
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
  const ByteBuffer& bytes() const noexcept { return buffer_; }
  ByteBuffer take() noexcept { return std::move(buffer_); }

 private:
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

}  // namespace stagegen
