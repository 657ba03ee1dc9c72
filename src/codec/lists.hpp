#pragma once

#include <cstddef>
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

template <class T>
inline constexpr bool isHeldList = false;
template <class T>
inline constexpr bool isHeldList<HeldList<T>> = true;

// A list's count as the walk handles it: the count as stored (or as it would
// be written) and the number of elements held. The one place that says what
// each kind of list does with its count.
struct ListCountView {
  std::int32_t stored = 0;
  std::size_t elements = 0;
};

template <class List>
struct StoredCount;

template <class T>
struct StoredCount<std::vector<T>> {
  using Element = T;
  static ListCountView view(const std::vector<T>& list) {
    return {static_cast<std::int32_t>(list.size()), list.size()};
  }
  static void build(std::vector<T>& list, ListCountView view) {
    list.clear();
    list.resize(view.elements);
  }
  // The size, which is 0 for a negative count.
  static std::int32_t written(ListCountView view) { return static_cast<std::int32_t>(view.elements); }
};

template <class T>
struct StoredCount<HeldList<T>> {
  using Element = T;
  static ListCountView view(const HeldList<T>& list) { return {list.count, list.elements.size()}; }
  static void build(HeldList<T>& list, ListCountView view) {
    list.count = view.stored;
    list.elements.clear();
    list.elements.resize(view.elements);
  }
  static std::int32_t written(ListCountView view) { return view.stored; }
};

}  // namespace stagegen
