#pragma once

#include <cstddef>
#include <functional>

#include "palette/palette_templates.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// Checks, before anything is generated, that the template stage and the
// template records hold every character, flow, condition and command that
// generation writes into, with payloads of the right kind and size, and that
// every world has a full first page in the table of `variant`'s mode. Throws
// an InputError naming the file and what is missing; a run that passes cannot
// fail while generating.
void checkPaletteInputs(const Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                        PaletteVariant variant, bool tableFound);

// The same for a template stage known by its number of palette characters
// and its page controller (slot 1), which `pageController` gives; it is asked
// for only when the stage holds enough characters.
void checkPaletteInputs(std::size_t characterCount, const std::function<const Character&()>& pageController,
                        const PaletteTemplates& templates, const StageInfoTable& table, PaletteVariant variant,
                        bool tableFound);

}  // namespace stagegen
