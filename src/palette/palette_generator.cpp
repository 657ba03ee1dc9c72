#include "palette/palette_generator.hpp"

#include <optional>
#include <string>

#include "host/host_file.hpp"
#include "palette/page_flows.hpp"
#include "palette/palette_files.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_checks.hpp"
#include "stageinfo/stage_info_table.hpp"

namespace stagegen {
namespace {

namespace files = palette_files;

template <class Record, class ReadFile>
Record loadRecord(const std::filesystem::path& folder, std::string_view name, ReadFile readFile) {
  const ByteBuffer bytes = readInputFile(folder / hostPath(name));
  return readFile(bytes, std::string(name));
}

Character loadCharacter(const std::filesystem::path& folder, std::string_view name) {
  return loadRecord<Character>(folder, name, readCharacterFile);
}

Flow loadFlow(const std::filesystem::path& folder, std::string_view name) {
  return loadRecord<Flow>(folder, name, readFlowFile);
}

}  // namespace

void runPaletteGenerator(const std::filesystem::path& folder, PaletteVariant variant) {
  Stage stage = loadRecord<Stage>(folder, files::templateStage, readStageFile);
  PaletteTemplates templates;
  templates.defaultCharacter = loadCharacter(folder, files::defaultCharacter);
  templates.stageCharacter = loadCharacter(folder, files::stageCharacter);

  const std::optional<ByteBuffer> tableBytes = readOptionalInputFile(folder / hostPath(files::stageInfoTable));
  const StageInfoTable table =
      tableBytes ? readStageInfoTable(*tableBytes, std::string(files::stageInfoTable), variant) : StageInfoTable{};

  templates.firstPageFlow = loadFlow(folder, files::firstPageFlow);
  templates.nextWorldFlow = loadFlow(folder, files::nextWorldFlow);
  templates.nextPageFlow = loadFlow(folder, files::nextPageFlow);
  templates.previousPageFlow = loadFlow(folder, files::previousPageFlow);

  checkPaletteInputs(stage, templates, table, tableBytes.has_value());
  const WorldFirstSlots worldFirstSlot =
      placeStageCharacters(stage, templates.stageCharacter, templates.defaultCharacter, table);
  rebuildPageFlows(stage, templates, table, worldFirstSlot);

  replaceFileFromWriter(folder / hostPath(files::resultStage(variant)),
                        [&stage](ByteWriter& writer) { writeStage(writer, stage); });
}

}  // namespace stagegen
