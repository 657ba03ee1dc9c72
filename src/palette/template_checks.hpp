#pragma once

#include "palette/palette_templates.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// Checks, before anything is generated, that the template stage and the
// template records hold every character, flow, condition and command that
// generation writes into, with payloads of the right kind and size, and that
// every world has a full first page. Throws an InputError naming the file and
// what is missing; a run that passes cannot fail while generating.
void checkPaletteInputs(const Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                        bool tableFound);

}  // namespace stagegen
