/*
 * Appends values to one growing buffer, so the order of the calls is the order of the bytes.
 * Single numbers go through u8, which keeps the low eight bits, while texts, spans and fills are
 * inserted in one step. Every append returns the builder for chaining.
 */
#include "support/byte_builder.hpp"

namespace stagegen::fixtures {

ByteBuilder& ByteBuilder::i8(int value) { return u8(static_cast<unsigned>(value) & 0xFFU); }

ByteBuilder& ByteBuilder::u8(unsigned value) {
  buffer_.push_back(static_cast<Byte>(value & 0xFFU));
  return *this;
}

ByteBuilder& ByteBuilder::i16(int value) {
  // Shifting an unsigned copy keeps the two's complement bits of a negative: -2 becomes 0xFFFFFFFE
  // and is stored as FE FF.
  const auto bits = static_cast<std::uint32_t>(value);
  return u8(bits & 0xFFU).u8((bits >> 8) & 0xFFU);
}

// The 64-bit parameter takes signed and unsigned 32-bit values alike: -1 and 4294967295 both store
// FF FF FF FF.
ByteBuilder& ByteBuilder::i32(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    u8(static_cast<unsigned>((bits >> shift) & 0xFFU));
  }
  return *this;
}

ByteBuilder& ByteBuilder::bytes(std::initializer_list<unsigned> values) {
  for (const unsigned value : values) {
    u8(value);
  }
  return *this;
}

ByteBuilder& ByteBuilder::bytes(std::string_view text) {
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  return *this;
}

ByteBuilder& ByteBuilder::bytes(ByteSpan data) {
  buffer_.insert(buffer_.end(), data.begin(), data.end());
  return *this;
}

ByteBuilder& ByteBuilder::fill(std::size_t count, unsigned value) {
  buffer_.insert(buffer_.end(), count, static_cast<Byte>(value & 0xFFU));
  return *this;
}

ByteBuilder& ByteBuilder::text(std::string_view text) {
  // "ab" gives 03 00 00 00 61 62 00.
  i32(static_cast<std::int64_t>(text.size()) + 1);
  if (!text.empty()) {
    bytes(text).u8(0);
  }
  return *this;
}

ByteBuilder& ByteBuilder::block(std::int32_t count, std::string_view bytes) {
  i32(count);
  return this->bytes(bytes);
}

ByteBuffer bytesOf(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }

std::string stringOf(ByteSpan bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace stagegen::fixtures
