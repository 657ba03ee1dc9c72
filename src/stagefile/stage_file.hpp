#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "chara/character.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/lists.hpp"
#include "records/extra_record.hpp"
#include "records/item.hpp"
#include "records/piece.hpp"

namespace stagegen {

// The lists of pieces, characters and items that a stage offers. Every count
// is held as read.
struct Palette {
  HeldList<Piece> pieces;
  HeldList<Character> characters;
  HeldList<Item> items;

  friend bool operator==(const Palette&, const Palette&) = default;
};

// The elements of the stage's numbered sections: a value paired with a record.
struct NumberedPiece {
  std::int32_t leadValue = 0;
  Piece piece;

  friend bool operator==(const NumberedPiece&, const NumberedPiece&) = default;
};

struct NumberedCharacter {
  std::int32_t leadValue = 0;
  Character character;

  friend bool operator==(const NumberedCharacter&, const NumberedCharacter&) = default;
};

struct NumberedItem {
  std::int32_t leadValue = 0;
  Item item;

  friend bool operator==(const NumberedItem&, const NumberedItem&) = default;
};

// One row of the stage's fixed table. Its text is carried as a verbatim block
// whatever its count, so a row whose text is longer than the editor's 100-byte
// slot is still written back unchanged.
struct StageTableRow {
  std::int32_t firstValue = 0;
  std::int32_t secondValue = 0;
  CountedBlock text;

  friend bool operator==(const StageTableRow&, const StageTableRow&) = default;
};

inline constexpr std::size_t stageTableRowCount = 1000;

// One whole stage file. Everything but the palette's characters is carried
// through unchanged; every list count is held as read.
struct Stage {
  std::array<std::int32_t, 6> headerValues{};
  std::array<Byte, 328> settingsBlockA{};
  std::int32_t settingsValueA = 0;
  std::int32_t settingsValueB = 0;
  std::array<Byte, 72> settingsBlockB{};
  CountedBlock stageText;
  std::array<Byte, 224> settingsBlockC{};
  Palette palette;
  HeldList<NumberedPiece> numberedPieces;
  HeldList<NumberedCharacter> numberedCharacters;
  HeldList<NumberedItem> numberedItems;
  HeldList<ExtraRecord> extraRecords;
  std::int32_t sectionValue = 0;
  std::array<StageTableRow, stageTableRowCount> table{};
  std::int32_t finalValue = 0;

  friend bool operator==(const Stage&, const Stage&) = default;
};

// The size of a stage file whose texts and lists are all empty.
inline constexpr std::size_t emptyStageFileSize = 436 + 224 + 12 + 16 + 4 + stageTableRowCount * 12 + 4;

void readPalette(ByteReader& reader, Palette& palette);
void writePalette(ByteWriter& writer, const Palette& palette);

// Reads a whole stage into `stage`, replacing all it held; nothing behind its final
// value is read.
void readStage(ByteReader& reader, Stage& stage);
Stage readStage(ByteReader& reader);
void writeStage(ByteWriter& writer, const Stage& stage);

Stage readStageFile(ByteSpan bytes, const std::string& fileName);
ByteBuffer writeStageFile(const Stage& stage);

}  // namespace stagegen
