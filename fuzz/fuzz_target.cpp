// The libFuzzer entry point of one reader; STAGEGEN_FUZZ_TARGET names its
// check (see input_checks.cpp). A Finding, or any other exception leaving a
// reader, ends the run as a crash with the input saved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input_checks.hpp"

#ifndef STAGEGEN_FUZZ_TARGET
#error "STAGEGEN_FUZZ_TARGET must name the reader to fuzz"
#endif

namespace {

const stagegen::fuzzing::InputCheck& target() {
  static const stagegen::fuzzing::InputCheck* const check = [] {
    const stagegen::fuzzing::InputCheck* found = stagegen::fuzzing::findInputCheck(STAGEGEN_FUZZ_TARGET);
    if (found == nullptr) {
      std::fputs("no input check named " STAGEGEN_FUZZ_TARGET "\n", stderr);
      std::abort();
    }
    return found;
  }();
  return *check;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  target().check(stagegen::ByteSpan(data, size));
  return 0;
}
