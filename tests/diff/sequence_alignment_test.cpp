#include "diff/sequence_alignment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// The length of a longest common subsequence, by the table of every pair of
// prefixes.
std::size_t longestCommonLength(const std::string& first, const std::string& second) {
  std::vector<std::vector<std::size_t>> lengths(first.size() + 1, std::vector<std::size_t>(second.size() + 1, 0));
  for (std::size_t i = 1; i <= first.size(); ++i) {
    for (std::size_t j = 1; j <= second.size(); ++j) {
      lengths[i][j] =
          first[i - 1] == second[j - 1] ? lengths[i - 1][j - 1] + 1 : std::max(lengths[i - 1][j], lengths[i][j - 1]);
    }
  }
  return lengths[first.size()][second.size()];
}

// Every pair of sequences of up to four elements of three kinds.
TEST(SequenceAlignment, EveryPairOfShortSequencesKeepsALongestCommonSubsequence) {
  std::vector<std::string> sequences = {""};
  for (std::size_t index = 0; index < sequences.size(); ++index) {
    if (sequences[index].size() < 4) {
      for (const char element : {'a', 'b', 'c'}) {
        sequences.push_back(sequences[index] + element);
      }
    }
  }
  ASSERT_EQ(sequences.size(), 121u);
  for (const std::string& first : sequences) {
    for (const std::string& second : sequences) {
      SCOPED_TRACE(first + " " + second);
      expectValidScript(first, second);
      ASSERT_EQ(keptCount(first, second), longestCommonLength(first, second));
    }
  }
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

  // Sharing only their ends and one element in the middle: the middle is
  // compared index by index, that element kept, and the rest of the longer
  // one removed or inserted.
  const std::string as(1100, 'a');
  const std::string bs(1100, 'b');
  const std::string farFirst = "p" + as + "k" + as + "s";
  const std::string farSecond = "p" + bs + "k" + bs + "bbbs";
  std::string changed;
  std::string reversed;
  for (std::size_t index = 0; index < 1100; ++index) {
    changed += " -a +b";
    reversed += " -b +a";
  }
  EXPECT_EQ(scriptOf(farFirst, farSecond), "=p" + changed + " =k" + changed + " +b +b +b =s");
  EXPECT_EQ(scriptOf(farSecond, farFirst), "=p" + reversed + " =k" + reversed + " -b -b -b =s");
}

// Sequences exactly the largest difference apart are aligned; two elements
// more, and their middle is compared index by index, which keeps only what
// stands at the same index.
TEST(SequenceAlignment, AlignsUpToTheLargestDifferenceExactly) {
  const std::size_t common = 476;
  const std::size_t edge = 500;  // 500 + 524 on each side: 2048 in all
  for (const std::size_t more : {std::size_t{0}, std::size_t{1}}) {
    const std::string first = std::string(edge + more, 'x') + std::string(common, 'a') + std::string(edge + 24, 'x');
    const std::string second = std::string(edge + 24, 'y') + std::string(common, 'a') + std::string(edge + more, 'y');
    ASSERT_EQ(first.size() + second.size() - 2 * common, largestAlignedDifference + 2 * more);
    expectValidScript(first, second);
    EXPECT_EQ(keptCount(first, second), more == 0 ? common : common - 24 + more) << more;
  }
}

}  // namespace
}  // namespace stagegen
