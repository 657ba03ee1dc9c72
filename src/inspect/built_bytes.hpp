#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "codec/byte_output.hpp"

namespace stagegen {

// The bytes of a file being built, in chunks of a fixed size, so that it
// grows without ever copying what it holds (a growing buffer would take up
// to three times the file while it moves); a count written before its
// elements can be set once they are known. Takes the encoders' calls (see
// ByteOutput).
class BuiltBytes : public ByteOutput<BuiltBytes> {
 public:
  // An output that writes over the bytes from `offset` on, which have been
  // written already: a count set once its elements are known.
  class Overwrite : public ByteOutput<Overwrite> {
   public:
    Overwrite(BuiltBytes& bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}

   private:
    friend class ByteOutput<Overwrite>;

    template <std::size_t N>
    void putValue(const std::array<Byte, N>& bytes) {
      putRun(bytes);
    }
    void putRun(ByteSpan bytes) {
      for (const Byte byte : bytes) {
        bytes_.chunks_[offset_ / chunkSize][offset_ % chunkSize] = byte;
        ++offset_;
      }
    }

    BuiltBytes& bytes_;
    std::size_t offset_;
  };
  Overwrite overwriteAt(std::size_t offset) { return Overwrite(*this, offset); }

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
  friend class ByteOutput<BuiltBytes>;

  template <std::size_t N>
  void putValue(const std::array<Byte, N>& bytes) {
    if constexpr (N == 1) {
      if (chunks_.empty() || chunks_.back().size() == chunkSize) {
        addChunk();
      }
      chunks_.back().push_back(bytes[0]);
    } else {
      putRun(bytes);
    }
  }
  void putRun(ByteSpan bytes) {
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

  static constexpr std::size_t chunkSize = std::size_t{1} << 20;

  void addChunk() {
    chunks_.emplace_back();
    chunks_.back().reserve(chunkSize);
  }

  std::vector<ByteBuffer> chunks_;
};

}  // namespace stagegen
