#include "palette/palette_generator.hpp"

#include <optional>
#include <string>

#include "codec/held_notices.hpp"
#include "codec/record_file.hpp"
#include "files/host_file.hpp"
#include "files/mapped_input.hpp"
#include "files/stale_temporaries.hpp"
#include "palette/carried_stage.hpp"
#include "palette/page_flows.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_layout.hpp"
#include "palette/stage_characters.hpp"
#include "palette/template_checks.hpp"
#include "stageinfo/stage_info_table.hpp"

namespace stagegen {
namespace {

namespace files = palette_files;
namespace layout = palette_layout;

template <class Record>
Record loadRecord(const std::filesystem::path& folder, std::string_view name, const NoticeSink& notices) {
  const ByteBuffer bytes = readInputFile(folder / hostPath(name));
  return readRecordFile<Record>(bytes, std::string(name), notices);
}

// Everything after the template stage: the other templates and the table,
// their checks, generation and the result.
void generate(const std::filesystem::path& folder, PaletteVariant variant, const std::filesystem::path& result,
              CarriedStage& stage, const InputFileBytes& stageFile, HeldNotices& later,
              const NoticeSink& tableNotices) {
  const NoticeSink notices = later.sink();
  PaletteTemplates templates;
  templates.defaultCharacter = loadRecord<Character>(folder, files::defaultCharacter, notices);
  templates.stageCharacter = loadRecord<Character>(folder, files::stageCharacter, notices);

  const std::optional<ByteBuffer> tableBytes = readOptionalInputFile(folder / hostPath(files::stageInfoTable));
  const StageInfoTable table =
      tableBytes ? readStageInfoTable(*tableBytes, std::string(files::stageInfoTable), variant, tableNotices)
                 : StageInfoTable{};

  templates.firstPageFlow = loadRecord<Flow>(folder, files::firstPageFlow, notices);
  templates.nextWorldFlow = loadRecord<Flow>(folder, files::nextWorldFlow, notices);
  templates.nextPageFlow = loadRecord<Flow>(folder, files::nextPageFlow, notices);
  templates.previousPageFlow = loadRecord<Flow>(folder, files::previousPageFlow, notices);

  checkPaletteInputs(
      stage.characterCount(),
      [&stage]() -> const Character& { return stage.buildCharacter(layout::pageControllerSlot); }, templates, table,
      variant, tableBytes.has_value());
  const WorldFirstSlots worldFirstSlot =
      placeStageCharacters([&stage](std::size_t slot) -> Character& { return stage.replaceCharacter(slot); },
                           templates.stageCharacter, templates.defaultCharacter, table);
  rebuildPageFlows(stage.buildCharacter(layout::pageControllerSlot), templates, table, worldFirstSlot);

  replaceFileAtomically(result, [&](const ByteSink& write) {
    stage.write(write, later);
    // The template's bytes are in the result now; they were the bytes
    // checked only if no other program changed the file meanwhile.
    stageFile.checkUnchanged();
  });
}

}  // namespace

// The template stage is checked whole but built only where generation
// writes: the page controller and the slots of the stage characters. The rest
// goes to the result as the file's own bytes, which are kept until then.
void runPaletteGenerator(const std::filesystem::path& folder, PaletteVariant variant, const NoticeSink& notices,
                         const NoticeSink& tableNotices) {
  const std::filesystem::path result = folder / hostPath(files::resultStage(variant));
  // What killed runs left goes also when this run fails on its inputs.
  removeStaleTemporaries(result);
  const InputFileBytes stageFile = mapInputFile(folder / hostPath(files::templateStage));
  // A template that another program changes meanwhile may no longer read.
  stageFile.runTellingChanges([&] {
    // Checked while the run goes on: the stage's notices, and its failure,
    // come before anything else the run reports.
    CarriedStage stage(stageFile.bytes(), std::string(files::templateStage), notices);
    HeldNotices later(notices);
    HeldNotices laterOfTable(tableNotices);
    try {
      generate(folder, variant, result, stage, stageFile, later, laterOfTable.sink());
    } catch (...) {
      stage.waitForCheck();
      later.release();
      laterOfTable.release();
      throw;
    }
    later.release();
    laterOfTable.release();
  });
}

}  // namespace stagegen
