#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "codec/notices.hpp"
#include "stageinfo/stage_info.hpp"

namespace stagegen {

// The longest text the world map generator takes from the table, in bytes.
inline constexpr std::size_t longestMapText = 999;

// The stages as the world map generator uses them, in file order, from the
// table's contents (empty when there is no table): every row that names its
// stage in at least one mode. A malformed row is an InputError at
// "fileName:line:column"; only the columns this reader uses are checked (the
// world and the counts are not).
std::vector<MapStageInfo> readMapStageInfos(ByteSpan contents, const std::string& fileName,
                                            const NoticeSink& notices = {});

}  // namespace stagegen
