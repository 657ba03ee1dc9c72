#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"
#include "codec/counted_string.hpp"

namespace stagegen {

// One piece definition of a stage; nothing in it is interpreted.
struct Piece {
  std::int32_t wordA = 0;
  std::array<Byte, 5> bytesA{};
  std::int16_t shortA = 0;
  std::int16_t shortB = 0;
  std::array<Byte, 9> bytesB{};
  std::int32_t wordB = 0;
  std::array<Byte, 4> bytesC{};
  std::int32_t wordC = 0;
  CountedBlock text;
  std::int16_t shortC = 0;
  std::int16_t shortD = 0;
  std::int32_t wordD = 0;
  std::array<Byte, 11> bytesD{};
  std::int32_t wordE = 0;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// The fewest bytes on disk: a piece without text bytes.
inline constexpr std::size_t pieceMinimumStoredSize = 61;

void readPiece(ByteReader& reader, Piece& piece);
Piece readPiece(ByteReader& reader);
void writePiece(ByteWriter& writer, const Piece& piece);

}  // namespace stagegen
