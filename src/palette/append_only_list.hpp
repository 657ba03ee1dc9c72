#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <memory>

namespace stagegen {

// A list that only grows and whose elements never move: block k holds
// firstBlock << k elements, each block is made once and kept, and an
// element once written is not written again. So one thread can append while
// another reads the elements that it has been told of (by a release store
// that the appending thread made after appending them): nothing that reading
// an element touches is written meanwhile.
template <class T>
class AppendOnlyList {
 public:
  void push_back(const T& value) {
    const Place place = placeOf(size_);
    std::unique_ptr<T[]>& block = blocks_[place.block];
    if (!block) {
      block = std::make_unique<T[]>(firstBlock << place.block);
    }
    block[place.index] = value;
    ++size_;
  }

  // An element appended before.
  const T& operator[](std::size_t position) const {
    const Place place = placeOf(position);
    return blocks_[place.block][place.index];
  }

  // For the appending thread: the one that writes it.
  std::size_t size() const noexcept { return size_; }

 private:
  static constexpr std::size_t firstBlock = 1024;
  struct Place {
    std::size_t block;
    std::size_t index;
  };
  // The blocks in front of block k hold firstBlock * (2^k - 1) elements.
  static Place placeOf(std::size_t position) noexcept {
    const auto block = static_cast<std::size_t>(std::bit_width(position / firstBlock + 1)) - 1;
    return {block, position - firstBlock * ((std::size_t{1} << block) - 1)};
  }

  // Enough for every position that a std::size_t can tell.
  std::array<std::unique_ptr<T[]>, std::numeric_limits<std::size_t>::digits - std::countr_zero(firstBlock) + 1> blocks_;
  std::size_t size_ = 0;
};

}  // namespace stagegen
