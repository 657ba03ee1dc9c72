#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

#include "base/bytes.hpp"

namespace stagegen::fuzzing {

// An input that breaks a promise every reader keeps: whatever the bytes, the
// reader either gives a record that writes, reads back equal and writes again
// to the same bytes, or refuses the input with one clear line that starts with
// the file's name.
class Finding : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One reader entry point under test. Its name is also the name of its fuzzer
// and of its seed folder (fuzz/corpus/<name>).
struct InputCheck {
  std::string_view name;
  // Runs the reader on `input` and checks the outcome; throws Finding. Any
  // other exception that leaves it is a finding as well: readers refuse
  // input with InputError only.
  void (*check)(ByteSpan input);
  // Reads `input` as the reader does, telling only whether it is accepted.
  bool (*accepts)(ByteSpan input);
};

std::span<const InputCheck> inputChecks();

// The check of that name, or nullptr.
const InputCheck* findInputCheck(std::string_view name);

}  // namespace stagegen::fuzzing
