#pragma once

#include <cstddef>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"

namespace stagegen {

// The list element visitor (see common/lists.hpp) for a record kind whose
// reader and writer are separate functions, so that a record's field list can
// still be written once for both directions:
//   resizedList(io, flow.commands, commandHeaderSize, "コマンド",
//               ElementIo<Command, readCommand, writeCommand>{});
template <class T, void (*Read)(ByteReader&, T&), void (*Write)(ByteWriter&, const T&)>
struct ElementIo {
  void operator()(ByteReader& reader, T& element, std::size_t /*index*/) const { Read(reader, element); }
  void operator()(ByteWriter& writer, const T& element, std::size_t /*index*/) const { Write(writer, element); }
};

}  // namespace stagegen
