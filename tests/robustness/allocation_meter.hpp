#pragma once

#include <cstddef>

namespace stagegen::fixtures {

// Counts what the test program allocates through operator new while the
// meter exists: the bytes of all requests together and the largest single
// request. One meter at a time.
class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  std::size_t totalBytes() const noexcept;
  std::size_t largestRequest() const noexcept;
};

}  // namespace stagegen::fixtures
