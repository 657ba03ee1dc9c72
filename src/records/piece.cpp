/*
 * Reads and writes a piece through one field list shared by both directions, so a change to the
 * order there changes the reader and the writer together.
 */
#include "records/piece.hpp"

namespace stagegen {
namespace {

// The piece's fields in stored order, for both directions.
template <class Io, class PieceRecord>
void visitPiece(Io& io, PieceRecord& piece) {
  io.field(piece.wordA);
  io.field(piece.bytesA);
  io.field(piece.shortA);
  io.field(piece.shortB);
  io.field(piece.bytesB);
  io.field(piece.wordB);
  io.field(piece.bytesC);
  io.field(piece.wordC);
  // By their types, 34 bytes of fields lie in front of the text and 23 behind it.
  blockField(io, piece.text);
  io.field(piece.shortC);
  io.field(piece.shortD);
  io.field(piece.wordD);
  io.field(piece.bytesD);
  io.field(piece.wordE);
}

}  // namespace

void readPiece(ByteReader& reader, Piece& piece) { visitPiece(reader, piece); }

Piece readPiece(ByteReader& reader) {
  Piece piece;
  readPiece(reader, piece);
  return piece;
}

void writePiece(ByteWriter& writer, const Piece& piece) { visitPiece(writer, piece); }

}  // namespace stagegen
