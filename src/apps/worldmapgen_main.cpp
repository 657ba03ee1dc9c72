// worldmapgen: appends one world map event per stage and mode of the stage
// information table to the template world map, in the current folder.
#include "apps/console_notices.hpp"
#include "host/run_tool.hpp"
#include "worldmap/world_map_generator.hpp"

int main() {
  return stagegen::runTool([] { stagegen::runWorldMapGenerator(".", stagegen::consoleNotices()); });
}
