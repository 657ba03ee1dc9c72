#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"
#include "codec/counted_string.hpp"

namespace stagegen {

// A 64-bit value that is carried bit for bit and never interpreted.
using OpaqueQuad = std::array<Byte, 8>;

// One record of the stage's extra section; nothing in it is interpreted.
struct ExtraRecord {
  std::int32_t wordA = 0;
  std::int32_t wordB = 0;
  std::int32_t wordC = 0;
  std::int32_t wordD = 0;
  std::int32_t wordE = 0;
  OpaqueQuad quadA{};
  OpaqueQuad quadB{};
  std::int32_t wordF = 0;
  std::int32_t wordG = 0;
  OpaqueQuad quadC{};
  OpaqueQuad quadD{};
  std::array<Byte, 20> bytesA{};
  CountedBlock text;

  friend bool operator==(const ExtraRecord&, const ExtraRecord&) = default;
};

// The fewest bytes on disk: a record without text bytes.
inline constexpr std::size_t extraRecordMinimumStoredSize = 84;

void readExtraRecord(ByteReader& reader, ExtraRecord& record);
ExtraRecord readExtraRecord(ByteReader& reader);
void writeExtraRecord(ByteWriter& writer, const ExtraRecord& record);

}  // namespace stagegen
