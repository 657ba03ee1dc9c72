#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "base/bytes.hpp"
#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/counted_string.hpp"
#include "records/command.hpp"
#include "records/item.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen::fixtures {

// Upper bounds for the random records; each list's length is drawn from 0 to
// its bound.
struct RandomStageShape {
  std::size_t maxPieces = 3;
  std::size_t maxCharacters = 4;
  std::size_t maxItems = 3;
  std::size_t maxSectionElements = 2;  // per numbered or extra section
  std::size_t maxFlows = 4;            // per character
  std::size_t maxConditions = 3;
  std::size_t maxAuxRecords = 2;
  std::size_t maxCommands = 8;  // per flow
  std::size_t maxEffects = 3;
  std::size_t maxTextLength = 40;
  unsigned tableTextPercent = 10;  // share of table rows with a text
};

// Builds random stage records from a seed, through their field lists (a
// randomising mode of the one walk). Every record it makes is one that
// a file can give: counted blocks hold as many bytes as their count announces,
// held lists as many elements as their count, payload gaps are zero, texts
// hold no zero byte, and every command and effect number is a supported one.
// Writing such a record and reading it back therefore gives an equal record.
//
// Draws use only the generator's raw output (no standard distributions), so
// a seed gives the same records with every standard library.
class RandomStageGenerator {
 public:
  explicit RandomStageGenerator(std::uint32_t seed, RandomStageShape shape = {});

  Stage stage();
  Palette palette();
  Character character();
  Flow flow();
  FlowCondition flowCondition();
  FlowAuxRecord flowAuxRecord();
  // A command of a supported number, with its payload filled.
  Command command();
  // Fills the payload's stored fields with random values, in place.
  void fill(CommandPayload& payload);
  Item item();
  // Effect 2 or 3.
  ItemEffect itemEffect();
  Piece piece();
  ExtraRecord extraRecord();
  StageTableRow tableRow();

  // A counted block in any of its forms: a negative count, 0, 1, or bytes
  // (zero bytes among them) as many as the count.
  CountedBlock block(std::size_t maxLength);
  // 0 to maxLength bytes, none of them zero.
  std::string text(std::size_t maxLength);

  // A number in [0, bound), bound > 0.
  std::uint32_t below(std::uint32_t bound);
  std::size_t upTo(std::size_t limit) { return below(static_cast<std::uint32_t>(limit + 1)); }

  const RandomStageShape& shape() const noexcept { return shape_; }

 private:
  friend class RandomMode;

  template <class Record>
  Record random();
  void randomizeBytes(std::span<Byte> bytes);
  void randomizeOne(std::uint8_t& value);
  void randomizeOne(std::int8_t& value);
  void randomizeOne(std::int16_t& value);
  void randomizeOne(std::int32_t& value);
  template <class T, std::size_t N>
  void randomizeOne(std::array<T, N>& values) {
    for (T& value : values) {
      randomizeOne(value);
    }
  }

  std::mt19937 random_;
  RandomStageShape shape_;
};

// The first offset where two byte buffers differ, or none when they are equal;
// a readable assertion for large buffers.
std::optional<std::size_t> firstDifference(ByteSpan left, ByteSpan right);

}  // namespace stagegen::fixtures
