#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagegen {

// One step of an alignment of two sequences: an element of both (kept), an
// element of the first alone (removed) or of the second alone (inserted).
struct AlignmentStep {
  enum class Kind { kept, removed, inserted };
  Kind kind;
  std::size_t first;   // index in the first sequence (kept, removed)
  std::size_t second;  // index in the second sequence (kept, inserted)
};

// Beyond this many removed and inserted elements the middle of two
// sequences is not aligned but compared element by element: the search
// needs time and memory that grow with the square of the differences, and
// lists that far apart are rewritten rather than edited.
inline constexpr std::size_t largestAlignedDifference = 2048;

// A shortest edit script between sequences of `firstSize` and `secondSize`
// elements, the longest common subsequence kept, as a text diff aligns
// lines (Myers' greedy search, after the common start and end are taken
// off). `equal(i, j)` compares element i of the first with element j of the
// second.
template <class Equal>
std::vector<AlignmentStep> alignSequences(std::size_t firstSize, std::size_t secondSize, Equal&& equal) {
  using Kind = AlignmentStep::Kind;
  std::vector<AlignmentStep> steps;
  std::size_t start = 0;
  while (start < firstSize && start < secondSize && equal(start, start)) {
    steps.push_back({Kind::kept, start, start});
    ++start;
  }
  std::size_t firstEnd = firstSize;
  std::size_t secondEnd = secondSize;
  while (firstEnd > start && secondEnd > start && equal(firstEnd - 1, secondEnd - 1)) {
    --firstEnd;
    --secondEnd;
  }
  const auto n = static_cast<std::int64_t>(firstEnd - start);
  const auto m = static_cast<std::int64_t>(secondEnd - start);
  const auto same = [&](std::int64_t x, std::int64_t y) {
    return equal(start + static_cast<std::size_t>(x), start + static_cast<std::size_t>(y));
  };

  // Each round d keeps, per diagonal k = x - y (from -limit to limit), the
  // furthest x reached with d edits; each round's diagonals -d to d are kept
  // to walk the script back.
  const std::int64_t limit = std::min<std::int64_t>(n + m, static_cast<std::int64_t>(largestAlignedDifference));
  std::vector<std::vector<std::int64_t>> rounds;
  std::vector<std::int64_t> furthest(static_cast<std::size_t>(2 * limit + 1), 0);
  bool found = n == 0 && m == 0;
  for (std::int64_t d = 0; d <= limit && !found; ++d) {
    for (std::int64_t k = -d; k <= d; k += 2) {
      const auto at = [&](std::int64_t diagonal) -> std::int64_t& {
        return furthest.at(static_cast<std::size_t>(diagonal + limit));
      };
      std::int64_t x = k == -d || (k != d && at(k - 1) < at(k + 1)) ? at(k + 1) : at(k - 1) + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && same(x, y)) {
        ++x;
        ++y;
      }
      at(k) = x;
      if (x >= n && y >= m) {
        found = true;
        break;
      }
    }
    const auto first = furthest.begin() + (limit - d);
    rounds.emplace_back(first, first + 2 * d + 1);
  }

  std::vector<AlignmentStep> middle;
  if (!found) {
    // Too far apart: element by element, then the rest of the longer one.
    for (std::int64_t index = 0; index < std::max(n, m); ++index) {
      const std::size_t at = start + static_cast<std::size_t>(index);
      if (index < n && index < m) {
        middle.push_back({same(index, index) ? Kind::kept : Kind::removed, at, at});
        if (!same(index, index)) {
          middle.push_back({Kind::inserted, at, at});
        }
      } else {
        middle.push_back({index < n ? Kind::removed : Kind::inserted, at, at});
      }
    }
  } else {
    std::int64_t x = n;
    std::int64_t y = m;
    for (auto d = static_cast<std::int64_t>(rounds.size()) - 1; d > 0; --d) {
      const std::vector<std::int64_t>& before = rounds[static_cast<std::size_t>(d - 1)];
      const auto at = [&](std::int64_t diagonal) { return before[static_cast<std::size_t>(diagonal + d - 1)]; };
      const std::int64_t k = x - y;
      const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
      const std::int64_t previousK = down ? k + 1 : k - 1;
      const std::int64_t previousX = at(previousK);
      // Back along the diagonal (x - y stays k) to where the edit led onto it.
      while (x > previousX + (down ? 0 : 1)) {
        --x;
        --y;
        middle.push_back({Kind::kept, start + static_cast<std::size_t>(x), start + static_cast<std::size_t>(y)});
      }
      if (down) {
        --y;
        middle.push_back({Kind::inserted, start + static_cast<std::size_t>(x), start + static_cast<std::size_t>(y)});
      } else {
        --x;
        middle.push_back({Kind::removed, start + static_cast<std::size_t>(x), start + static_cast<std::size_t>(y)});
      }
    }
    // What round 0 kept, on the diagonal x = y.
    while (x > 0) {
      --x;
      --y;
      middle.push_back({Kind::kept, start + static_cast<std::size_t>(x), start + static_cast<std::size_t>(y)});
    }
    std::reverse(middle.begin(), middle.end());
  }
  steps.insert(steps.end(), middle.begin(), middle.end());
  for (std::size_t index = 0; firstEnd + index < firstSize; ++index) {
    steps.push_back({Kind::kept, firstEnd + index, secondEnd + index});
  }
  return steps;
}

// Calls change(removed, inserted) for each run of removed and inserted
// elements between two kept ones, with their indexes in the first and in the
// second sequence.
template <class Change>
void forEachChange(const std::vector<AlignmentStep>& steps, Change&& change) {
  std::vector<std::size_t> removed;
  std::vector<std::size_t> inserted;
  const auto endRun = [&] {
    if (!removed.empty() || !inserted.empty()) {
      change(removed, inserted);
    }
    removed.clear();
    inserted.clear();
  };
  for (const AlignmentStep& step : steps) {
    if (step.kind == AlignmentStep::Kind::kept) {
      endRun();
    } else if (step.kind == AlignmentStep::Kind::removed) {
      removed.push_back(step.first);
    } else {
      inserted.push_back(step.second);
    }
  }
  endRun();
}

}  // namespace stagegen
