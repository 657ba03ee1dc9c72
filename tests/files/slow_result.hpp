#pragma once

#include <cstddef>

#include "base/bytes.hpp"

namespace stagegen {

inline constexpr std::size_t slowResultChunkSize = 64 * 1024;

// What slow_writer writes: every byte differs from its neighbours, so that a
// part of it, or parts out of order, never compare equal to it.
inline ByteBuffer expectedSlowResult(std::size_t chunks) {
  ByteBuffer contents(chunks * slowResultChunkSize);
  for (std::size_t index = 0; index < contents.size(); ++index) {
    contents[index] = static_cast<Byte>(index * 13 + index / 4099);
  }
  return contents;
}

}  // namespace stagegen
