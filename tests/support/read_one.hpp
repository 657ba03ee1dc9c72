#pragma once

#include "codec/byte_reader.hpp"
#include "codec/notices.hpp"
#include "codec/record_file.hpp"

namespace stagegen::fixtures {

// The next record at the cursor, for tests that read records one after
// another from the same bytes.
template <class Record>
Record readOne(ByteReader& reader, const NoticeSink& notices = {}) {
  Record record;
  readRecord(reader, record, notices);
  return record;
}

}  // namespace stagegen::fixtures
