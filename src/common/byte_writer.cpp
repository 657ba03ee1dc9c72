/*
 * Appends integers low byte first, and character runs as they are, to the buffer in memory.
 */
#include "common/byte_writer.hpp"

namespace stagegen {

void ByteWriter::writeInt16(std::int16_t value) {
  // The unsigned form keeps the two's complement bits and shifts in zeros: -2 is 0xFFFE and goes
  // out as FE FF.
  const auto bits = static_cast<std::uint16_t>(value);
  buffer_.push_back(static_cast<Byte>(bits & 0xFFU));
  buffer_.push_back(static_cast<Byte>(bits >> 8));
}

void ByteWriter::writeInt32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  buffer_.push_back(static_cast<Byte>(bits & 0xFFU));
  buffer_.push_back(static_cast<Byte>((bits >> 8) & 0xFFU));
  buffer_.push_back(static_cast<Byte>((bits >> 16) & 0xFFU));
  buffer_.push_back(static_cast<Byte>(bits >> 24));
}

void ByteWriter::writeBytes(std::string_view bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

}  // namespace stagegen
