// The palette generator. Built twice from this file: `palettegen` for the
// normal play mode and `palettegen-oni` for the hard one.
#include <string>

#include "apps/console_notices.hpp"
#include "apps/project_version.hpp"
#include "console/run_tool.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_generator.hpp"
#include "process/program_arguments.hpp"

#ifndef STAGEGEN_PALETTE_VARIANT
#error "STAGEGEN_PALETTE_VARIANT must name the play mode: Normal or Hard"
#endif

namespace {

using namespace stagegen;

constexpr PaletteVariant variant = PaletteVariant::STAGEGEN_PALETTE_VARIANT;

std::string helpText() {
  namespace files = palette_files;
  const bool hard = variant == PaletteVariant::Hard;
  return std::string(hard ? "ハード（鬼）モードのパレットステージを生成します。\n"
                          : "ノーマルモードのパレットステージを生成します。\n") +
         std::string(howToRunLine) + "読み込むファイル: " + std::string(files::templateStage) + "、" +
         std::string(files::defaultCharacter) + "、" + std::string(files::stageCharacter) + "、" +
         std::string(files::stageInfoTable) + (hard ? "（ハードの列）" : "（ノーマルの列）") + "、" +
         std::string(files::firstPageFlow) + "、" + std::string(files::nextWorldFlow) + "、" +
         std::string(files::nextPageFlow) + "、" + std::string(files::previousPageFlow) + "。\n" +
         "書き込むファイル: " + std::string(files::resultStage(variant)) + "。\n";
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
#else
int main(int argc, char* argv[]) {
#endif
  const std::string help = helpText();
  const ToolDescription tool{variant == PaletteVariant::Hard ? "palettegen-oni" : "palettegen", projectVersion, help,
                             palette_files::resultStage(variant)};
  return runTool(tool, programArguments(argc, argv),
                 [] { runPaletteGenerator(".", variant, consoleNotices(), tableNoticesOnStandardError()); });
}
