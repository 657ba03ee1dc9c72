#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "codec/little_endian.hpp"

namespace stagegen {

// The bytes of a file being built, in chunks of a fixed size, so that it
// grows without ever copying what it holds (a growing buffer would take up
// to three times the file while it moves); a count written before its
// elements can be set once they are known. Takes the byte writer's calls.
class BuiltBytes {
 public:
  void writeUint8(std::uint8_t value) {
    if (chunks_.empty() || chunks_.back().size() == chunkSize) {
      addChunk();
    }
    chunks_.back().push_back(value);
  }
  void writeInt8(std::int8_t value) { writeUint8(static_cast<std::uint8_t>(value)); }
  void writeInt16(std::int16_t value) {
    std::array<Byte, 2> bytes;
    storeInt16(bytes.data(), value);
    writeBytes(ByteSpan(bytes));
  }
  void writeInt32(std::int32_t value) {
    std::array<Byte, 4> bytes;
    storeInt32(bytes.data(), value);
    writeBytes(ByteSpan(bytes));
  }
  void writeBytes(ByteSpan bytes) {
    while (!bytes.empty()) {
      if (chunks_.empty() || chunks_.back().size() == chunkSize) {
        addChunk();
      }
      ByteBuffer& chunk = chunks_.back();
      const std::size_t taken = std::min(bytes.size(), chunkSize - chunk.size());
      chunk.insert(chunk.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
      bytes = bytes.subspan(taken);
    }
  }
  void writeBytes(std::string_view bytes) {
    writeBytes(ByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
  }

  // Sets the 32-bit value written at `offset`.
  void setInt32At(std::size_t offset, std::int32_t value) {
    std::array<Byte, 4> bytes;
    storeInt32(bytes.data(), value);
    for (const Byte byte : bytes) {
      chunks_[offset / chunkSize][offset % chunkSize] = byte;
      ++offset;
    }
  }

  std::size_t size() const noexcept {
    return chunks_.empty() ? 0 : (chunks_.size() - 1) * chunkSize + chunks_.back().size();
  }

  // Passes every byte on to `sink`, a chunk at a time.
  void passOn(const ByteSink& sink) const {
    for (const ByteBuffer& chunk : chunks_) {
      sink(chunk);
    }
  }
  ByteBuffer whole() const {
    ByteBuffer bytes;
    bytes.reserve(size());
    for (const ByteBuffer& chunk : chunks_) {
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return bytes;
  }

 private:
  static constexpr std::size_t chunkSize = std::size_t{1} << 20;

  void addChunk() {
    chunks_.emplace_back();
    chunks_.back().reserve(chunkSize);
  }

  std::vector<ByteBuffer> chunks_;
};

}  // namespace stagegen
