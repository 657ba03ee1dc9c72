/*
 * Reads little-endian values and byte runs from the front of a span to its end, through one offset
 * that the reads share. Each read checks the bytes left before it moves the offset, so a failure
 * reports the place where the value starts. Scopes keep a stack of labels while they live, and a
 * failure puts these, outermost first, before its message.
 */
#include "common/byte_reader.hpp"

#include <algorithm>
#include <utility>

#include "common/tool_error.hpp"

namespace stagegen {

ByteReader::ByteReader(ByteSpan data, std::string fileName) : data_(data), fileName_(std::move(fileName)) {}

void ByteReader::require(std::size_t size) const {
  if (size > remaining()) {
    fail("ファイルが途中で終わっています（あと " + std::to_string(size) + " バイト必要ですが、残りは " +
         std::to_string(remaining()) + " バイトです）。");
  }
}

std::uint8_t ByteReader::readUint8() {
  require(1);
  return data_[offset_++];
}

std::int8_t ByteReader::readInt8() {
  const std::uint8_t byte = readUint8();
  // 0x80 to 0xFF stand for -128 to -1: 0xFF gives 255 - 256 = -1.
  return static_cast<std::int8_t>(byte >= 0x80 ? byte - 0x100 : byte);
}

std::int16_t ByteReader::readInt16() {
  require(2);
  const std::int32_t value = data_[offset_] | data_[offset_ + 1] << 8;
  offset_ += 2;
  return lowInt16(value);
}

std::int32_t ByteReader::readInt32() {
  require(4);
  // Widened to unsigned before the shift, since a byte of 0x80 or more moved up by 24 bits does
  // not fit a signed int.
  const std::uint32_t value = static_cast<std::uint32_t>(data_[offset_]) |
                              static_cast<std::uint32_t>(data_[offset_ + 1]) << 8 |
                              static_cast<std::uint32_t>(data_[offset_ + 2]) << 16 |
                              static_cast<std::uint32_t>(data_[offset_ + 3]) << 24;
  offset_ += 4;
  return int32FromBits(value);
}

void ByteReader::readBytes(std::span<Byte> destination) {
  require(destination.size());
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(offset_), destination.size(), destination.begin());
  offset_ += destination.size();
}

std::string ByteReader::readString(std::size_t size) {
  require(size);
  const auto first = data_.begin() + static_cast<std::ptrdiff_t>(offset_);
  std::string bytes(first, first + static_cast<std::ptrdiff_t>(size));
  offset_ += size;
  return bytes;
}

// A count of zero or less means no elements. A positive one is held against the bytes left by
// division, which cannot overflow as a product could: with 100 bytes left and at least 8 per
// element, 12 pass and 13 fail. A minimum size of 0 skips the check, and with it a division by
// zero.
std::size_t ByteReader::elementCount(std::int32_t count, std::size_t minimumElementSize, const char* label) const {
  if (count <= 0) {
    return 0;
  }
  const auto elements = static_cast<std::size_t>(count);
  if (minimumElementSize != 0 && elements > remaining() / minimumElementSize) {
    fail(std::string(label) + "の件数 " + std::to_string(count) + " は、ファイルの残り " + std::to_string(remaining()) +
         " バイトに収まりません（1 件あたり最低 " + std::to_string(minimumElementSize) + " バイト）。");
  }
  return elements;
}

void ByteReader::fail(const std::string& problem) const {
  // Collected before the throw, because unwinding ends the scopes and takes their labels off the
  // stack.
  const std::string where = context();
  throw InputError::atOffset(fileName_, offset_, where.empty() ? problem : where + " の読み込み中: " + problem);
}

std::string ByteReader::context() const {
  std::string text;
  for (const Frame& frame : frames_) {
    if (!text.empty()) {
      text += "、";
    }
    text += frame.label;
    if (frame.index != Scope::noIndex) {
      text += ' ';
      text += std::to_string(frame.index);
    }
  }
  return text;
}

ByteReader::Scope::Scope(ByteReader& reader, const char* label, std::int64_t index) : reader_(reader) {
  reader_.frames_.push_back(Frame{label, index});
}

// Removes the last frame, whichever it is, so scopes of one reader must end in the reverse order
// of their start.
ByteReader::Scope::~Scope() { reader_.frames_.pop_back(); }

}  // namespace stagegen
