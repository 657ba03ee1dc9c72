// Writes code page 932 as the project converts it, for the checks by tools
// outside the project that compare a dump's texts with the bytes they read:
// a JSON array of [character, code] for every character that its code gives
// back, the code being a byte (below 256) or lead byte * 256 + trail byte.
#include <cstdint>
#include <iostream>
#include <string>

#include "codepage/code_page_932.hpp"

int main() {
  std::string out = "[";
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const auto character = stagegen::codePage932Character(static_cast<std::uint16_t>(code));
    if (character && stagegen::codePage932Code(*character) == code) {
      out += (out.size() > 1 ? ",[" : "[") + std::to_string(static_cast<std::uint32_t>(*character)) + "," +
             std::to_string(code) + "]";
    }
  }
  std::cout << out << "]\n";
  return std::cout.good() ? 0 : 1;
}
