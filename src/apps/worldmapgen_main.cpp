// worldmapgen: appends one world map event per stage and mode of the stage
// information table to the template world map, in the current folder.
#include <string>

#include "apps/console_notices.hpp"
#include "apps/project_version.hpp"
#include "console/run_tool.hpp"
#include "process/program_arguments.hpp"
#include "worldmap/world_map_generator.hpp"

namespace {

using namespace stagegen;

std::string helpText() {
  return std::string(
             "ステージ情報.csv のステージごと、モードごとに、ワールドマップにイベントを 1 つずつ追加します。\n") +
         std::string(howToRunLine) + "読み込むファイル: " + std::string(templateWorldMapFileName) + "、" +
         std::string(stageEventFileName) + "、" + std::string(stageInfoFileName) + "。\n" +
         "書き込むファイル: " + std::string(resultWorldMapFileName) + "。\n";
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
#else
int main(int argc, char* argv[]) {
#endif
  const std::string help = helpText();
  const ToolDescription tool{"worldmapgen", projectVersion, help, resultWorldMapFileName};
  return runTool(tool, programArguments(argc, argv),
                 [] { runWorldMapGenerator(".", consoleNotices(), tableNoticesOnStandardError()); });
}
