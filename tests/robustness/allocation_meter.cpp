#include "allocation_meter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// The program's operator new and operator delete, replaced as the language
// allows, so that the meter sees every allocation of the library code (its
// vectors and strings) without the code knowing of it. The array and
// non-throwing forms call these.

namespace {

std::atomic<bool> metering{false};
std::atomic<std::size_t> totalRequested{0};
std::atomic<std::size_t> largestRequested{0};

}  // namespace

void* operator new(std::size_t size) {
  if (metering.load(std::memory_order_relaxed)) {
    totalRequested.fetch_add(size, std::memory_order_relaxed);
    std::size_t largest = largestRequested.load(std::memory_order_relaxed);
    while (size > largest && !largestRequested.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
  }
  if (void* const block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace stagegen::fixtures {

AllocationMeter::AllocationMeter() {
  totalRequested = 0;
  largestRequested = 0;
  metering = true;
}

AllocationMeter::~AllocationMeter() { metering = false; }

std::size_t AllocationMeter::totalBytes() const noexcept { return totalRequested; }
std::size_t AllocationMeter::largestRequest() const noexcept { return largestRequested; }

}  // namespace stagegen::fixtures
