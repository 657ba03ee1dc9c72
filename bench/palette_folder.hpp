#pragma once

#include <cstddef>
#include <filesystem>

namespace stagegen::bench {

// Writes into `folder` a complete set of palette generator inputs whose
// template stage takes at least `templateStageBytes`: the large stage holds
// the page controller and the slots that generation fills, and further
// characters carried through unchanged. Returns the size of all inputs.
//
// TODO(example_game): build the inputs from the example game folder once its
// builder is on main, with the large stage grown around its template stage.
std::size_t writePaletteFolder(const std::filesystem::path& folder, std::size_t templateStageBytes);

}  // namespace stagegen::bench
