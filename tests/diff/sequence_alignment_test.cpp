#include "diff/sequence_alignment.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace stagegen {
namespace {

using Kind = AlignmentStep::Kind;

std::vector<AlignmentStep> alignmentOf(const std::string& first, const std::string& second) {
  return alignSequences(first.size(), second.size(), [&](std::size_t i, std::size_t j) {
    EXPECT_LT(i, first.size());
    EXPECT_LT(j, second.size());
    return first.at(i) == second.at(j);
  });
}

// The script as "=a -b +c", one mark and element per step.
std::string scriptOf(const std::string& first, const std::string& second) {
  std::string script;
  for (const AlignmentStep& step : alignmentOf(first, second)) {
    script += script.empty() ? "" : " ";
    script += step.kind == Kind::kept ? '=' : step.kind == Kind::removed ? '-' : '+';
    script += step.kind == Kind::inserted ? second[step.second] : first[step.first];
  }
  return script;
}

// Every element of both sequences once, in order; kept ones equal.
void expectValidScript(const std::string& first, const std::string& second) {
  std::size_t nextFirst = 0;
  std::size_t nextSecond = 0;
  for (const AlignmentStep& step : alignmentOf(first, second)) {
    if (step.kind != Kind::inserted) {
      ASSERT_EQ(step.first, nextFirst++);
    }
    if (step.kind != Kind::removed) {
      ASSERT_EQ(step.second, nextSecond++);
    }
    if (step.kind == Kind::kept) {
      ASSERT_EQ(first[step.first], second[step.second]);
    }
  }
  EXPECT_EQ(nextFirst, first.size());
  EXPECT_EQ(nextSecond, second.size());
}

std::size_t keptCount(const std::string& first, const std::string& second) {
  std::size_t kept = 0;
  for (const AlignmentStep& step : alignmentOf(first, second)) {
    kept += step.kind == Kind::kept ? 1 : 0;
  }
  return kept;
}

TEST(SequenceAlignment, KeepsALongestCommonSubsequence) {
  struct Case {
    std::string first;
    std::string second;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"abc", "abc", "=a =b =c"},
      {"", "ab", "+a +b"},
      {"ab", "", "-a -b"},
      {"abcde", "abde", "=a =b -c =d =e"},
      {"abcde", "acdef", "=a -b =c =d =e +f"},
      {"xabcy", "zabcw", "-x +z =a =b =c -y +w"},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(scriptOf(testCase.first, testCase.second), testCase.script) << testCase.first << " " << testCase.second;
  }
  // Myers' own example: a longest common subsequence has 4 elements.
  EXPECT_EQ(keptCount("abcabba", "cbabac"), 4u);
  expectValidScript("abcabba", "cbabac");
}

TEST(SequenceAlignment, SequencesTooFarApartAreComparedElementByElement) {
  std::string first;
  std::string second;
  for (std::size_t index = 0; index < largestAlignedDifference + 10; ++index) {
    first += static_cast<char>('a' + index % 7);
    second += static_cast<char>('a' + index % 5);
  }
  second += "xyz";
  expectValidScript(first, second);
  expectValidScript(second, first);
}

}  // namespace
}  // namespace stagegen
