#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.hpp"
#include "codec/little_endian.hpp"

namespace stagegen {

// The calls that every output of the encoders (see StoredForm::write) takes:
// a fixed-width value of any width, encoded here and nowhere else, and runs
// of bytes. An output (ByteWriter, BuiltBytes, WriteBackComparison,
// WrittenSize) derives from ByteOutput<itself> and is handed only bytes:
//   putValue(const std::array<Byte, N>&)   a value's N bytes, little-endian
//   putRun(ByteSpan)                       a run of bytes
template <class Output>
class ByteOutput {
 public:
  template <std::integral T>
  void write(T value) {
    output().putValue(littleEndianBytes(value));
  }
  void writeUint8(std::uint8_t value) { write(value); }
  void writeInt8(std::int8_t value) { write(value); }
  void writeInt16(std::int16_t value) { write(value); }
  void writeInt32(std::int32_t value) { write(value); }
  void writeBytes(ByteSpan bytes) { output().putRun(bytes); }
  void writeBytes(std::string_view bytes) {
    output().putRun(ByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
  }

 private:
  Output& output() { return static_cast<Output&>(*this); }
};

}  // namespace stagegen
