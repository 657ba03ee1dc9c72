#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace stagegen::fixtures {

// Builds the bytes of a fixture file field by field, little-endian, so that a
// test states what it stores rather than a hex dump.
class ByteBuilder {
 public:
  ByteBuilder& i8(int value);
  ByteBuilder& u8(unsigned value);
  ByteBuilder& i16(int value);
  ByteBuilder& i32(std::int64_t value);
  ByteBuilder& bytes(std::initializer_list<unsigned> values);
  ByteBuilder& bytes(std::string_view text);
  ByteBuilder& bytes(ByteSpan data);
  // `count` bytes of `value`.
  ByteBuilder& fill(std::size_t count, unsigned value = 0);
  // A text as the formats store it: count = length + 1, the bytes, one zero
  // (an empty text is the count 1 alone).
  ByteBuilder& text(std::string_view text);
  // A counted block with the given count and bytes, stored as they are.
  ByteBuilder& block(std::int32_t count, std::string_view bytes);

  std::size_t size() const noexcept { return buffer_.size(); }
  const ByteBuffer& buffer() const noexcept { return buffer_; }
  operator ByteBuffer() const { return buffer_; }  // NOLINT(google-explicit-constructor): fixtures read as data

 private:
  ByteBuffer buffer_;
};

ByteBuffer bytesOf(std::string_view text);
std::string stringOf(ByteSpan bytes);

}  // namespace stagegen::fixtures
