#include "palette/palette_generator.hpp"

#include <optional>
#include <string>

#include "codec/record_file.hpp"
#include "host/host_file.hpp"
#include "palette/page_flows.hpp"
#include "palette/palette_files.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_checks.hpp"
#include "stageinfo/stage_info_table.hpp"

namespace stagegen {
namespace {

namespace files = palette_files;

template <class Record>
Record loadRecord(const std::filesystem::path& folder, std::string_view name, const NoticeSink& notices) {
  const ByteBuffer bytes = readInputFile(folder / hostPath(name));
  return readRecordFile<Record>(bytes, std::string(name), notices);
}

}  // namespace

void runPaletteGenerator(const std::filesystem::path& folder, PaletteVariant variant, const NoticeSink& notices) {
  Stage stage = loadRecord<Stage>(folder, files::templateStage, notices);
  PaletteTemplates templates;
  templates.defaultCharacter = loadRecord<Character>(folder, files::defaultCharacter, notices);
  templates.stageCharacter = loadRecord<Character>(folder, files::stageCharacter, notices);

  const std::optional<ByteBuffer> tableBytes = readOptionalInputFile(folder / hostPath(files::stageInfoTable));
  const StageInfoTable table =
      tableBytes ? readStageInfoTable(*tableBytes, std::string(files::stageInfoTable), variant) : StageInfoTable{};

  templates.firstPageFlow = loadRecord<Flow>(folder, files::firstPageFlow, notices);
  templates.nextWorldFlow = loadRecord<Flow>(folder, files::nextWorldFlow, notices);
  templates.nextPageFlow = loadRecord<Flow>(folder, files::nextPageFlow, notices);
  templates.previousPageFlow = loadRecord<Flow>(folder, files::previousPageFlow, notices);

  checkPaletteInputs(stage, templates, table, tableBytes.has_value());
  const WorldFirstSlots worldFirstSlot =
      placeStageCharacters(stage, templates.stageCharacter, templates.defaultCharacter, table);
  rebuildPageFlows(stage, templates, table, worldFirstSlot);

  replaceFileAtomically(folder / hostPath(files::resultStage(variant)),
                        [&](const ByteSink& write) { streamRecordFile(stage, write, notices); });
}

}  // namespace stagegen
