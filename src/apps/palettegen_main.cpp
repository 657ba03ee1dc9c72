// The palette generator. Built twice from this file: `palettegen` for the
// normal play mode and `palettegen-oni` for the hard one.
#include "apps/console_notices.hpp"
#include "host/run_tool.hpp"
#include "palette/palette_generator.hpp"

#ifndef STAGEGEN_PALETTE_VARIANT
#error "STAGEGEN_PALETTE_VARIANT must name the play mode: Normal or Hard"
#endif

int main() {
  return stagegen::runTool([] {
    stagegen::runPaletteGenerator(".", stagegen::PaletteVariant::STAGEGEN_PALETTE_VARIANT, stagegen::consoleNotices());
  });
}
