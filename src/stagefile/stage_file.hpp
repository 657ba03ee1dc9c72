#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"
#include "chara/character.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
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
template <class Record>
struct Numbered {
  std::int32_t leadValue = 0;
  Record record;

  friend bool operator==(const Numbered&, const Numbered&) = default;
};

using NumberedPiece = Numbered<Piece>;
using NumberedCharacter = Numbered<Character>;
using NumberedItem = Numbered<Item>;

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

template <class Io, RecordOf<Palette> P>
void describe(Io& io, P& palette) {
  io.list("pieces", "パレットのパーツ", palette.pieces);
  io.list("characters", "パレットのキャラクター", palette.characters);
  io.list("items", "パレットのアイテム", palette.items);
}

template <class Io, class N>
requires RecordOf<N, NumberedPiece> || RecordOf<N, NumberedCharacter> || RecordOf<N, NumberedItem>
void describe(Io& io, N& element) {
  io.field("leadValue", element.leadValue);
  io.field("record", element.record);
}

template <class Io, RecordOf<StageTableRow> R>
void describe(Io& io, R& row) {
  io.field("firstValue", row.firstValue);
  io.field("secondValue", row.secondValue);
  io.verbatim("text", row.text);
}

// Nothing behind the final value is read.
template <class Io, RecordOf<Stage> S>
void describe(Io& io, S& stage) {
  io.field("headerValues", stage.headerValues);
  io.field("settingsBlockA", stage.settingsBlockA);
  io.field("settingsValueA", stage.settingsValueA);
  io.field("settingsValueB", stage.settingsValueB);
  io.field("settingsBlockB", stage.settingsBlockB);
  io.verbatim("stageText", stage.stageText);
  io.field("settingsBlockC", stage.settingsBlockC);
  io.field("palette", stage.palette);
  io.list("numberedPieces", "番号付きパーツ", stage.numberedPieces);
  io.list("numberedCharacters", "番号付きキャラクター", stage.numberedCharacters);
  io.list("numberedItems", "番号付きアイテム", stage.numberedItems);
  io.list("extraRecords", "追加レコード", stage.extraRecords);
  io.field("sectionValue", stage.sectionValue);
  io.rows("table", "表の行", stage.table);
  io.field("finalValue", stage.finalValue);
}

}  // namespace stagegen
