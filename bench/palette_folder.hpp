#pragma once

#include <cstddef>
#include <filesystem>

namespace stagegen::bench {

// Writes the example game folder into `folder`, with its template stage grown
// by large characters behind the palette's slots (carried through unchanged)
// until it takes at least `templateStageBytes`. Returns the size of all the
// files a palette generator reads.
std::size_t writePaletteFolder(const std::filesystem::path& folder, std::size_t templateStageBytes);

}  // namespace stagegen::bench
