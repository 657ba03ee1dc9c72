#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"

namespace stagegen {

// Counts the fewest bytes that a record takes on disk, from its field list:
// texts and blocks without bytes, lists without elements, a number-selected
// record without a payload. A list count is checked against this size times
// the count, so that a hostile count is refused before anything is allocated.
class StoredSizeCounter {
 public:
  std::size_t size() const noexcept { return size_; }

  template <class T>
  void field(const char* /*name*/, const T& value) {
    if constexpr (FixedWidthValue<T>) {
      size_ += sizeof(T);
    } else if constexpr (isByteBlock<T>) {
      size_ += value.size();
    } else if constexpr (isFixedArray<T>) {
      for (const auto& element : value) {
        field("", element);
      }
    } else {
      describe(*this, value);
    }
  }
  void text(const char* /*name*/, const std::string& /*text*/) { size_ += countSize; }
  void verbatim(const char* /*name*/, const CountedBlock& /*block*/) { size_ += countSize; }
  template <class List>
  void list(const char* /*name*/, const char* /*label*/, const List& /*list*/) {
    size_ += countSize;
  }
  template <class Rows>
  void rows(const char* name, const char* /*label*/, const Rows& rows) {
    field(name, rows);
  }
  template <NumberSelected R>
  void selected(const char* name, const R& record) {
    field(name, record.number());
  }

 private:
  static constexpr std::size_t countSize = sizeof(std::int32_t);
  std::size_t size_ = 0;
};

// The fewest stored bytes of a T, counted once.
template <class T>
std::size_t minimumStoredSize() {
  static const std::size_t size = [] {
    StoredSizeCounter counter;
    counter.field("", T{});
    return counter.size();
  }();
  return size;
}

}  // namespace stagegen
