#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"

namespace stagegen {

// The counted form of every text in the binary formats: a signed 32-bit count,
// then exactly that many bytes when the count is greater than 1. A record
// holds a counted field in one of two ways, fixed per field.

// As a text: the bytes in front of the first zero byte among the stored ones.
// Written back as count = length + 1, the text and one zero byte (an empty text
// is the count 1 alone), so a stored count other than length + 1 is not kept.
std::string readCountedText(ByteReader& reader);
void writeCountedText(ByteWriter& writer, std::string_view text);
// Whether a text stored as `count` and its `bytes` (storedByteCount(count) of
// them) is written back exactly so: the count 1 alone, or a count above 1
// whose bytes hold one zero, at the end.
bool isCanonicalText(std::int32_t count, ByteSpan bytes);

// As a verbatim block: the count exactly as read and, when it is greater
// than 1, exactly that many bytes; written back unchanged.
struct CountedBlock {
  std::int32_t count = 0;
  std::string bytes;  // count bytes when count > 1, otherwise empty

  friend bool operator==(const CountedBlock&, const CountedBlock&) = default;
};

CountedBlock readCountedBlock(ByteReader& reader);
void writeCountedBlock(ByteWriter& writer, const CountedBlock& block);

// The number of bytes stored behind a count: the count when it is greater
// than 1, otherwise none.
constexpr std::size_t storedByteCount(std::int32_t count) { return count > 1 ? static_cast<std::size_t>(count) : 0; }

}  // namespace stagegen
