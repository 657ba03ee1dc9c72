#pragma once

#include <filesystem>

#include "codec/notices.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// One run of a palette generator in the game's data folder: loads the template
// stage, the two template characters, the stage information table (the
// columns of `variant`) and the four template flows, checks that they hold
// what generation needs, places the stage characters, rebuilds the page
// controller's flows and replaces the variant's result stage. The formats'
// notices go to `notices`, what the run says about how it read the table to
// `tableNotices`. Throws a ToolError on any failure, before the result is
// touched.
void runPaletteGenerator(const std::filesystem::path& folder, PaletteVariant variant, const NoticeSink& notices,
                         const NoticeSink& tableNotices);

}  // namespace stagegen
