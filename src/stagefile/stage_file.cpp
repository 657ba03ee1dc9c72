/*
 * Spells out the stage format once, as templates that run with either a ByteReader or a
 * ByteWriter, so that reading and writing share a single field order. visitStage goes from the
 * header values through settings, palette and lists to the fixed table, and the ElementIo types
 * supply the record functions for the lists. The functions outside the unnamed namespace choose
 * the direction, and the whole-file pair hands readStage or writeStage to the record file helpers.
 */
#include "stagefile/stage_file.hpp"

#include <type_traits>

#include "codec/record_file.hpp"
#include "records/element_io.hpp"

namespace stagegen {
namespace {

// The fewest bytes of a numbered element on disk: the lead value and the
// smallest record.
constexpr std::size_t leadValueSize = 4;
constexpr std::size_t numberedPieceMinimumStoredSize = leadValueSize + pieceMinimumStoredSize;
constexpr std::size_t numberedCharacterMinimumStoredSize = leadValueSize + characterMinimumStoredSize;
constexpr std::size_t numberedItemMinimumStoredSize = leadValueSize + itemMinimumStoredSize;

using PieceIo = ElementIo<Piece, readPiece, writePiece>;
using CharacterIo = ElementIo<Character, readCharacter, writeCharacter>;
using ItemIo = ElementIo<Item, readItem, writeItem>;
using ExtraRecordIo = ElementIo<ExtraRecord, readExtraRecord, writeExtraRecord>;

// PaletteRecord is deduced as const Palette when writing, so the shared body cannot alter the
// palette it writes.
template <class Io, class PaletteRecord>
void visitPalette(Io& io, PaletteRecord& palette) {
  heldList(io, palette.pieces, pieceMinimumStoredSize, "パレットのパーツ", PieceIo{});
  heldList(io, palette.characters, characterMinimumStoredSize, "パレットのキャラクター", CharacterIo{});
  heldList(io, palette.items, itemMinimumStoredSize, "パレットのアイテム", ItemIo{});
}

// A numbered element: its lead value, then its record.
template <class RecordIo>
auto numberedElement(RecordIo recordIo, auto member) {
  // Both captures are copies because the lambda is called after this function has returned.
  return [recordIo, member](auto& io, auto& element, std::size_t index) {
    io.field(element.leadValue);
    recordIo(io, element.*member, index);
  };
}

template <class Io, class Row>
void visitTableRow(Io& io, Row& row) {
  io.field(row.firstValue);
  io.field(row.secondValue);
  blockField(io, row.text);
}

template <class Io, class StageRecord>
void visitStage(Io& io, StageRecord& stage) {
  // Values are told apart only by their position, so moving a line from here on changes the format
  // for both directions.
  for (auto& value : stage.headerValues) {
    io.field(value);
  }
  io.field(stage.settingsBlockA);
  io.field(stage.settingsValueA);
  io.field(stage.settingsValueB);
  io.field(stage.settingsBlockB);
  blockField(io, stage.stageText);
  io.field(stage.settingsBlockC);
  visitPalette(io, stage.palette);
  heldList(io, stage.numberedPieces, numberedPieceMinimumStoredSize, "番号付きパーツ",
           numberedElement(PieceIo{}, &NumberedPiece::piece));
  heldList(io, stage.numberedCharacters, numberedCharacterMinimumStoredSize, "番号付きキャラクター",
           numberedElement(CharacterIo{}, &NumberedCharacter::character));
  heldList(io, stage.numberedItems, numberedItemMinimumStoredSize, "番号付きアイテム",
           numberedElement(ItemIo{}, &NumberedItem::item));
  heldList(io, stage.extraRecords, extraRecordMinimumStoredSize, "追加レコード", ExtraRecordIo{});
  io.field(stage.sectionValue);
  // No row count is stored; the array's size alone decides that 1000 rows are read or written.
  for (std::size_t row = 0; row < stage.table.size(); ++row) {
    // The scope takes a ByteReader, so this branch has to be discarded at compile time for a
    // writer. It lives until the row has been visited, which is why the call is repeated inside
    // each branch.
    if constexpr (std::is_same_v<Io, ByteReader>) {
      const ByteReader::Scope scope(io, "表の行", static_cast<std::int64_t>(row));
      visitTableRow(io, stage.table[row]);
    } else {
      visitTableRow(io, stage.table[row]);
    }
  }
  io.field(stage.finalValue);
}

}  // namespace

void readPalette(ByteReader& reader, Palette& palette) { visitPalette(reader, palette); }
void writePalette(ByteWriter& writer, const Palette& palette) { visitPalette(writer, palette); }

void readStage(ByteReader& reader, Stage& stage) { visitStage(reader, stage); }

Stage readStage(ByteReader& reader) {
  // The 1000 table rows lie inside the object itself, which makes this local large; the overload
  // above fills an existing stage instead.
  Stage stage;
  readStage(reader, stage);
  return stage;
}

void writeStage(ByteWriter& writer, const Stage& stage) { visitStage(writer, stage); }

Stage readStageFile(ByteSpan bytes, const std::string& fileName) {
  // readStage is overloaded, so the parameter type of readRecordFile decides which one is passed.
  return readRecordFile<Stage>(bytes, fileName, readStage);
}

ByteBuffer writeStageFile(const Stage& stage) { return recordFileBytes(stage, writeStage); }

}  // namespace stagegen
