#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"

namespace stagegen {

// Lists are a signed 32-bit element count followed by the elements; a count of
// 0 or less means no elements. Two rules exist for what a count becomes.

// Held count: the count is kept exactly as read and written back unchanged,
// negative values included. The list holds `count` elements when the count is
// positive and none otherwise; code that edits elements never changes how
// many there are.
template <class T>
struct HeldList {
  std::int32_t count = 0;
  std::vector<T> elements;

  friend bool operator==(const HeldList&, const HeldList&) = default;
};

// Resized list: the reader takes as many elements as the count announces and
// the writer writes the list's current size, so a negative count comes back
// as 0.

// `visitElement(io, element, index)` reads or writes one element;
// `minimumElementSize` is the fewest bytes an element takes on disk, which
// bounds the count against the bytes left before anything is allocated;
// `label` names an element in messages ("フロー").
template <class T, class VisitElement>
void resizedList(ByteReader& reader, std::vector<T>& list, std::size_t minimumElementSize, const char* label,
                 VisitElement visitElement) {
  const std::size_t count = reader.elementCount(reader.readInt32(), minimumElementSize, label);
  list.clear();
  list.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    const ByteReader::Scope scope(reader, label, static_cast<std::int64_t>(index));
    visitElement(reader, list[index], index);
  }
}

template <class T, class VisitElement>
void resizedList(ByteWriter& writer, const std::vector<T>& list, std::size_t /*minimumElementSize*/,
                 const char* /*label*/, VisitElement visitElement) {
  writer.writeInt32(static_cast<std::int32_t>(list.size()));
  for (std::size_t index = 0; index < list.size(); ++index) {
    visitElement(writer, list[index], index);
  }
}

template <class T, class VisitElement>
void heldList(ByteReader& reader, HeldList<T>& list, std::size_t minimumElementSize, const char* label,
              VisitElement visitElement) {
  list.count = reader.readInt32();
  const std::size_t count = reader.elementCount(list.count, minimumElementSize, label);
  list.elements.clear();
  list.elements.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    const ByteReader::Scope scope(reader, label, static_cast<std::int64_t>(index));
    visitElement(reader, list.elements[index], index);
  }
}

template <class T, class VisitElement>
void heldList(ByteWriter& writer, const HeldList<T>& list, std::size_t /*minimumElementSize*/, const char* /*label*/,
              VisitElement visitElement) {
  writer.writeInt32(list.count);
  for (std::size_t index = 0; index < list.elements.size(); ++index) {
    visitElement(writer, list.elements[index], index);
  }
}

}  // namespace stagegen
