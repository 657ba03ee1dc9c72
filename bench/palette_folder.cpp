/*
 * Sets up the folder that a palette generator run reads: the example game's files first, then the
 * template stage enlarged by growPalette, and last the sum of the input sizes.
 */
#include "palette_folder.hpp"

#include <string_view>

#include "bench_stages.hpp"
#include "codec/record_file.hpp"
#include "example_game.hpp"
#include "files/host_file.hpp"
#include "palette/palette_files.hpp"

namespace stagegen::bench {

std::size_t writePaletteFolder(const std::filesystem::path& folder, std::size_t templateStageBytes) {
  namespace files = palette_files;
  example::writeExampleGameFolder(folder);
  Stage stage = example::templateStage();
  // The fixed seed makes the added characters repeatable from run to run.
  fixtures::RandomStageGenerator random(4242, largeRecordShape());
  growPalette(stage, random, 0, templateStageBytes);
  writeNewFile(folder / hostPath(files::templateStage), writeRecordFile(stage));

  std::size_t inputBytes = 0;
  for (const std::string_view name :
       {files::templateStage, files::defaultCharacter, files::stageCharacter, files::stageInfoTable,
        files::firstPageFlow, files::nextWorldFlow, files::nextPageFlow, files::previousPageFlow}) {
    // Taken after the write above, so the template stage counts at its grown size.
    inputBytes += static_cast<std::size_t>(std::filesystem::file_size(folder / hostPath(name)));
  }
  return inputBytes;
}

}  // namespace stagegen::bench
