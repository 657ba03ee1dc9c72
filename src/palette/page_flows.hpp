#pragma once

#include "palette/palette_templates.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// Rewrites the flow list of the page controller (character slot 1): the
// template's flows 7 to 21 and 24 to 102 give way to the generated ones, flow 2
// shows the grand total, and in their place come one first page per world,
// then after the template's flows 22 and 23, per world its next-world flow
// (not for world 10), its next-page flows and its previous-page flows. The
// templates are copied, never changed. The stage and templates must hold what
// generation addresses, and every world at least four stages (see the
// template checks).
void rebuildPageFlows(Stage& stage, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot);
// The same on the page controller itself.
void rebuildPageFlows(Character& controller, const PaletteTemplates& templates, const StageInfoTable& table,
                      const WorldFirstSlots& worldFirstSlot);

}  // namespace stagegen
