#pragma once

#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace stagegen::fuzzing {

// One seed of a fuzzer: a small, valid input made by the test fixtures.
struct SeedInput {
  std::string target;  // the input check's name (fuzz/input_checks.hpp)
  std::string name;    // its file name in fuzz/corpus/<target>/
  ByteBuffer bytes;
};

// The seeds of every fuzzer, the same on every run.
std::vector<SeedInput> seedInputs();

}  // namespace stagegen::fuzzing
