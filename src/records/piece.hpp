/*
 * Holds a piece as plain values and hands them, one by one, to whatever Io is passed to
 * describe().
 */
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"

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
  // Keeps its count and bytes as read, so it splits the record into 34 bytes of fixed members in
  // front and 23 behind.
  CountedBlock text;
  std::int16_t shortC = 0;
  std::int16_t shortD = 0;
  std::int32_t wordD = 0;
  std::array<Byte, 11> bytesD{};
  std::int32_t wordE = 0;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// The calls set the order in which an Io meets the members, and the quoted names become the JSON
// schema's keys, so reordering or renaming changes the output.
template <class Io, RecordOf<Piece> P>
void describe(Io& io, P& piece) {
  io.field("wordA", piece.wordA);
  io.field("bytesA", piece.bytesA);
  io.field("shortA", piece.shortA);
  io.field("shortB", piece.shortB);
  io.field("bytesB", piece.bytesB);
  io.field("wordB", piece.wordB);
  io.field("bytesC", piece.bytesC);
  io.field("wordC", piece.wordC);
  io.verbatim("text", piece.text);
  io.field("shortC", piece.shortC);
  io.field("shortD", piece.shortD);
  io.field("wordD", piece.wordD);
  io.field("bytesD", piece.bytesD);
  io.field("wordE", piece.wordE);
}

}  // namespace stagegen
