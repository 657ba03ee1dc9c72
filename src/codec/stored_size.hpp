#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"

namespace stagegen {

// Counts the fewest bytes that a record takes on disk: each leaf's own least
// size (texts and blocks without bytes), lists without elements, a number-
// selected record without a payload. A list count is checked against this
// size times the count, so that a hostile count is refused before anything is
// allocated.
class SizeMode : public WalkModeDefaults {
 public:
  std::size_t size() const noexcept { return size_; }

  template <class T>
  void leaf(const char* /*name*/, const T& shape) {
    size_ += StoredForm<T>::minimumSize(shape);
  }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& /*list*/, Elements&& /*elements*/) {
    size_ += StoredCount<List>::minimumSize;
  }
  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number /*number*/) {
    return nullptr;
  }

 private:
  std::size_t size_ = 0;
};

// The fewest stored bytes of a T, counted once.
template <class T>
std::size_t minimumStoredSize() {
  static const std::size_t size = [] {
    Walk<SizeMode> counter;
    counter.walkValue("", shapeOf<T>());
    return counter.mode().size();
  }();
  return size;
}

}  // namespace stagegen
