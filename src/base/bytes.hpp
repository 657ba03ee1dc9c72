#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace stagegen {

// The contents of a binary file, or of a file to be written, as raw bytes.
using Byte = std::uint8_t;
using ByteBuffer = std::vector<Byte>;
using ByteSpan = std::span<const Byte>;

// Where bytes are passed on to, a chunk at a time.
using ByteSink = std::function<void(ByteSpan)>;

}  // namespace stagegen
