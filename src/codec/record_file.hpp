#pragma once

#include <string>

#include "base/bytes.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/notices.hpp"
#include "codec/record_reader.hpp"
#include "codec/record_writer.hpp"

namespace stagegen {

// Every record file (stage, character, flow, world map, stage event) holds
// one record from its first byte; bytes after the record are not read.

// Reads one record at the cursor into `record`, replacing all it held.
template <class Record>
void readRecord(ByteReader& cursor, Record& record, const NoticeSink& notices = {}) {
  RecordReader reader(cursor, notices);
  reader.field("", record);
}

template <class Record>
void writeRecord(ByteWriter& out, const Record& record, const NoticeSink& notices = {}) {
  RecordWriter writer(out, notices);
  writer.field("", record);
}

// The record of a whole file; a malformed or truncated file is an InputError
// that names `fileName`, the offset and the record path.
template <class Record>
Record readRecordFile(ByteSpan bytes, const std::string& fileName, const NoticeSink& notices = {}) {
  ByteReader cursor(bytes, fileName);
  Record record;
  readRecord(cursor, record, notices);
  return record;
}

// The bytes of a file that holds `record`.
template <class Record>
ByteBuffer writeRecordFile(const Record& record, const NoticeSink& notices = {}) {
  ByteWriter out;
  writeRecord(out, record, notices);
  return out.take();
}

// Passes the bytes of a file that holds `record` on to `sink` in chunks, so
// that a large file is never held whole in memory.
template <class Record>
void streamRecordFile(const Record& record, const ByteSink& sink, const NoticeSink& notices = {}) {
  ByteWriter out(sink, streamChunkSize);
  writeRecord(out, record, notices);
  out.flush();
}

}  // namespace stagegen
