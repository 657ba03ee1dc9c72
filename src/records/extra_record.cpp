/*
 * Reads and writes an extra record through one shared field list, which takes a reader or a writer
 * as io, so both directions follow the same stored order.
 */
#include "records/extra_record.hpp"

namespace stagegen {
namespace {

// The record's fields in stored order, for both directions.
template <class Io, class Record>
void visitExtraRecord(Io& io, Record& record) {
  io.field(record.wordA);
  io.field(record.wordB);
  io.field(record.wordC);
  io.field(record.wordD);
  io.field(record.wordE);
  io.field(record.quadA);
  io.field(record.quadB);
  io.field(record.wordF);
  io.field(record.wordG);
  io.field(record.quadC);
  io.field(record.quadD);
  io.field(record.bytesA);
  // By their types the fields above add up to 80 bytes; the counted text closes the record.
  blockField(io, record.text);
}

}  // namespace

void readExtraRecord(ByteReader& reader, ExtraRecord& record) { visitExtraRecord(reader, record); }

ExtraRecord readExtraRecord(ByteReader& reader) {
  ExtraRecord record;
  readExtraRecord(reader, record);
  return record;
}

void writeExtraRecord(ByteWriter& writer, const ExtraRecord& record) { visitExtraRecord(writer, record); }

}  // namespace stagegen
