#pragma once

#include <string>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"

namespace stagegen {

// A file that holds one record from its first byte; bytes after the record
// are not read. The record kind is named explicitly, which picks the reader
// or writer among its overloads: readRecordFile<Flow>(bytes, name, readFlow).
template <class Record>
Record readRecordFile(ByteSpan bytes, const std::string& fileName, Record (*readRecord)(ByteReader&)) {
  ByteReader reader(bytes, fileName);
  return readRecord(reader);
}

template <class Record>
ByteBuffer recordFileBytes(const Record& record, void (*writeRecord)(ByteWriter&, const Record&)) {
  ByteWriter writer;
  writeRecord(writer, record);
  return writer.take();
}

}  // namespace stagegen
