#pragma once

#include <cstdint>
#include <vector>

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

// Resized list: a std::vector. The reader takes as many elements as the count
// announces and the writer writes the list's current size, so a negative
// count comes back as 0.

}  // namespace stagegen
