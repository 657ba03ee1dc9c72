#pragma once

#include <cstddef>
#include <string>

#include "base/bytes.hpp"
#include "codec/notices.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// The longest stage name a palette generator takes, in bytes.
inline constexpr std::size_t longestPaletteName = 99;

// The table as the palette generator of `variant` uses it, from the table's
// contents (empty when there is no table). Each stage row is filed under its
// world with its own mode's name and counts, and its counts are summed per
// world and over worlds 1 to 9, also when the row is dropped: a row is dropped
// when only the other mode names the stage, and named "仮" when neither does.
// A malformed row is an InputError at "fileName:line:column"; only the columns
// this reader uses are checked.
StageInfoTable readStageInfoTable(ByteSpan contents, const std::string& fileName, PaletteVariant variant,
                                  const NoticeSink& notices = {});

}  // namespace stagegen
