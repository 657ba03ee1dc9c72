#pragma once

#include <cstddef>
#include <string>

namespace stagegen {

// A file is in canonical form when writing the record read from it gives
// exactly its bytes. Reading does not keep everything: a negative count of a
// resized list comes back as 0, a text's count and the bytes behind its first
// zero are recomputed, and bytes behind the record are not read.

// The first place where a file's bytes and those written from its record differ.
struct NonCanonicalPlace {
  std::size_t offset = 0;
  // The JSON path of the field written at that offset; empty when the place
  // is behind the end of the written record.
  std::string path;
};

}  // namespace stagegen
