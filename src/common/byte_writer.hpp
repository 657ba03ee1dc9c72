#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bytes.hpp"

namespace stagegen {

// Appends little-endian values and byte runs to a growing buffer. Writing to
// memory cannot fail; the buffer is written to its file once, at the end.
class ByteWriter {
 public:
  void writeUint8(std::uint8_t value) { buffer_.push_back(value); }
  void writeInt8(std::int8_t value) { buffer_.push_back(static_cast<Byte>(value)); }
  void writeInt16(std::int16_t value);
  void writeInt32(std::int32_t value);
  void writeBytes(ByteSpan bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
  void writeBytes(std::string_view bytes);

  void field(std::uint8_t value) { writeUint8(value); }
  void field(std::int8_t value) { writeInt8(value); }
  void field(std::int16_t value) { writeInt16(value); }
  void field(std::int32_t value) { writeInt32(value); }
  template <std::size_t N>
  void field(const std::array<Byte, N>& block) {
    writeBytes(block);
  }

  std::size_t size() const noexcept { return buffer_.size(); }
  const ByteBuffer& bytes() const noexcept { return buffer_; }
  ByteBuffer take() noexcept { return std::move(buffer_); }

 private:
  ByteBuffer buffer_;
};

}  // namespace stagegen
