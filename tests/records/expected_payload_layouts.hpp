#pragma once

#include <cstddef>
#include <vector>

namespace stagegen::fixtures {

struct ExpectedLayout {
  std::vector<int> numbers;
  std::size_t imageSize;
  // Stored bytes of a payload whose text, if it has one, stores its count alone.
  std::size_t storedSize;
};

// The payload layouts as the format describes them, kept apart from the table
// in the source so that the two check each other.
inline const std::vector<ExpectedLayout>& expectedPayloadLayouts() {
  static const std::vector<ExpectedLayout> layouts{
      {{1}, 38, 38},        {{2}, 102, 101},        {{5, 6}, 102, 101}, {{9}, 42, 42},  {{10}, 58, 58},
      {{11, 12}, 143, 143}, {{14}, 156, 147},       {{16}, 72, 72},     {{17}, 88, 82}, {{19}, 144, 122},
      {{20}, 108, 105},     {{21}, 106, 106},       {{22}, 140, 138},   {{23}, 64, 62}, {{24}, 56, 54},
      {{25, 39}, 48, 46},   {{26, 30, 31}, 52, 50}, {{27}, 44, 42},     {{29}, 78, 78}, {{33}, 72, 70},
      {{35}, 44, 42},       {{38}, 60, 58},
  };
  return layouts;
}

}  // namespace stagegen::fixtures
