#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/bytes.hpp"
#include "codec/byte_output.hpp"

namespace stagegen {

// Appends values and byte runs (see ByteOutput) to a growing buffer. Writing to
// memory cannot fail.
//
// A writer given a sink passes its bytes on to it whenever a chunk is full,
// so that a large file never has to be held whole in memory; flush() passes
// on the rest (the destructor does not). Such a writer holds only the bytes
// not yet passed on.
class ByteWriter : public ByteOutput<ByteWriter> {
 public:
  ByteWriter() = default;
  ByteWriter(ByteSink sink, std::size_t chunkSize) : sink_(std::move(sink)), chunkSize_(chunkSize) {
    buffer_.reserve(chunkSize);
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
  friend class ByteOutput<ByteWriter>;

  // Defined here, so that the compiler can inline them into the record
  // writers: a large file holds millions of fields. A value byte by byte:
  // faster than a range insertion for a field's few bytes.
  template <std::size_t N>
  void putValue(const std::array<Byte, N>& bytes) {
    for (const Byte byte : bytes) {
      buffer_.push_back(byte);
    }
    passOnWhenFull();
  }
  void putRun(ByteSpan bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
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
