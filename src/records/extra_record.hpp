#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"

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

template <class Io, RecordOf<ExtraRecord> R>
void describe(Io& io, R& record) {
  io.field("wordA", record.wordA);
  io.field("wordB", record.wordB);
  io.field("wordC", record.wordC);
  io.field("wordD", record.wordD);
  io.field("wordE", record.wordE);
  io.field("quadA", record.quadA);
  io.field("quadB", record.quadB);
  io.field("wordF", record.wordF);
  io.field("wordG", record.wordG);
  io.field("quadC", record.quadC);
  io.field("quadD", record.quadD);
  io.field("bytesA", record.bytesA);
  io.verbatim("text", record.text);
}

}  // namespace stagegen
