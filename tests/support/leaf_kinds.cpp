// The records of every record file hold leaves of the listed kinds only:
// compiling this file is the check.
#include "support/leaf_kinds.hpp"

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen::fixtures {

template void requireListedLeaves<Stage, Character, Flow, WorldMap, StageEvent>();

}  // namespace stagegen::fixtures
