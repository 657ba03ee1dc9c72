#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "chara/flow.hpp"
#include "codec/described.hpp"

namespace stagegen {

struct CharacterTriplet {
  std::int16_t shortValue = 0;
  std::uint8_t firstByte = 0;
  std::uint8_t secondByte = 0;

  friend bool operator==(const CharacterTriplet&, const CharacterTriplet&) = default;
};

// One character definition, also the whole of a character file. Its name is a
// text (cut at the first zero, count recomputed on writing); its flows are
// written with their current number.
struct Character {
  std::int32_t wordA = 0;
  std::array<Byte, 7> bytesA{};
  std::array<std::int16_t, 4> shortsA{};
  std::uint8_t byteA = 0;
  std::uint8_t byteB = 0;
  // Moved on by a world-dependent amount in the palette's per-stage copies.
  std::int16_t variantNumber = 0;
  std::uint8_t byteC = 0;
  std::int16_t shortA = 0;
  std::array<CharacterTriplet, 3> triplets{};
  std::int16_t shortB = 0;
  std::int16_t shortC = 0;
  std::array<Byte, 11> bytesB{};
  std::int32_t wordB = 0;
  std::int32_t wordC = 0;
  std::int16_t shortD = 0;
  std::uint8_t byteD = 0;
  std::int32_t wordD = 0;
  std::uint8_t byteE = 0;
  std::int16_t shortE = 0;
  std::int32_t wordE = 0;
  std::uint8_t byteF = 0;
  std::int32_t wordF = 0;
  std::uint8_t byteG = 0;
  std::uint8_t byteH = 0;
  std::int16_t shortF = 0;
  std::uint8_t byteI = 0;
  std::uint8_t byteJ = 0;
  std::int32_t wordG = 0;
  std::string name;  // Shift_JIS bytes without the terminating zero
  std::int16_t shortG = 0;
  std::int16_t shortH = 0;
  std::int32_t wordH = 0;
  std::int32_t wordI = 0;
  std::array<Byte, 37> bytesC{};
  std::int32_t wordJ = 0;
  std::vector<Flow> flows;

  friend bool operator==(const Character&, const Character&) = default;
};

template <class Io, RecordOf<CharacterTriplet> T>
void describe(Io& io, T& triplet) {
  io.field("shortValue", triplet.shortValue);
  io.field("firstByte", triplet.firstByte);
  io.field("secondByte", triplet.secondByte);
}

template <class Io, RecordOf<Character> C>
void describe(Io& io, C& character) {
  io.field("wordA", character.wordA);
  io.field("bytesA", character.bytesA);
  io.field("shortsA", character.shortsA);
  io.field("byteA", character.byteA);
  io.field("byteB", character.byteB);
  io.field("variantNumber", character.variantNumber);
  io.field("byteC", character.byteC);
  io.field("shortA", character.shortA);
  io.field("triplets", character.triplets);
  io.field("shortB", character.shortB);
  io.field("shortC", character.shortC);
  io.field("bytesB", character.bytesB);
  io.field("wordB", character.wordB);
  io.field("wordC", character.wordC);
  io.field("shortD", character.shortD);
  io.field("byteD", character.byteD);
  io.field("wordD", character.wordD);
  io.field("byteE", character.byteE);
  io.field("shortE", character.shortE);
  io.field("wordE", character.wordE);
  io.field("byteF", character.byteF);
  io.field("wordF", character.wordF);
  io.field("byteG", character.byteG);
  io.field("byteH", character.byteH);
  io.field("shortF", character.shortF);
  io.field("byteI", character.byteI);
  io.field("byteJ", character.byteJ);
  io.field("wordG", character.wordG);
  io.text("name", character.name);
  io.field("shortG", character.shortG);
  io.field("shortH", character.shortH);
  io.field("wordH", character.wordH);
  io.field("wordI", character.wordI);
  io.field("bytesC", character.bytesC);
  io.field("wordJ", character.wordJ);
  io.list("flows", "フロー", character.flows);
}

// Inserts a copy of `flow` at `position` (at most the number of flows); the
// flows from `position` on move back by one. `flow` may be one of the
// character's own flows. Throws std::out_of_range for a position behind the end.
void insertFlowCopy(Character& character, std::size_t position, const Flow& flow);

// Removes the flows at positions first to last - 1; the ones behind move up,
// in order. An empty range changes nothing. Throws std::out_of_range unless
// first <= last <= the number of flows.
void removeFlows(Character& character, std::size_t first, std::size_t last);

}  // namespace stagegen
