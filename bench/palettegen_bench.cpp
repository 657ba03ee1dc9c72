// A whole palette generator run on the example game folder with a large
// template stage: its time in process, and its peak memory as a program of
// its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_stages.hpp"
#include "palette/palette_generator.hpp"
#include "palette_folder.hpp"
#include "peak_memory.hpp"

namespace stagegen::bench {
namespace {

constexpr std::size_t templateStageMebibytes = 16;

struct PaletteInputs {
  std::filesystem::path folder;
  std::size_t bytes = 0;
};

PaletteInputs writeInputs(const char* name, std::size_t templateStageBytes) {
  PaletteInputs inputs;
  inputs.folder = benchFolder() / name;
  inputs.bytes = writePaletteFolder(inputs.folder, templateStageBytes);
  return inputs;
}

const PaletteInputs& largeInputs() {
  static const PaletteInputs inputs = writeInputs("palette", templateStageMebibytes * mebibyte);
  return inputs;
}

// The example folder as it is, a few hundred KiB: what the program takes
// whatever its inputs.
const PaletteInputs& smallInputs() {
  static const PaletteInputs inputs = writeInputs("palette-small", 0);
  return inputs;
}

void PalettegenRun(benchmark::State& state) {
  const PaletteInputs& inputs = largeInputs();
  for (auto _ : state) {
    startAsAFreshProcess(state);
    runPaletteGenerator(inputs.folder, PaletteVariant::Normal, {}, {});
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(inputs.bytes));
}

// Counters: peak_MiB on the large inputs, inputs_MiB, their ratio
// peak_per_input, and floor_MiB, the peak on the small example folder.
void PalettegenPeakMemory(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX process resource usage only");
#else
  const PaletteInputs& inputs = largeInputs();
  double peak = 0;
  for (auto _ : state) {
    const double runPeak = peakMebibytes(inputs.folder, STAGEGEN_PALETTEGEN_PROGRAM);
    if (runPeak == 0) {
      state.SkipWithError("palettegen did not run successfully");
      return;
    }
    peak = std::max(peak, runPeak);
  }
  const double floor = peakMebibytes(smallInputs().folder, STAGEGEN_PALETTEGEN_PROGRAM);
  const double inputMebibytes = static_cast<double>(inputs.bytes) / static_cast<double>(mebibyte);
  state.counters["peak_MiB"] = peak;
  state.counters["inputs_MiB"] = inputMebibytes;
  state.counters["peak_per_input"] = peak / inputMebibytes;
  state.counters["floor_MiB"] = floor;
#endif
}

BENCHMARK(PalettegenRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PalettegenPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace stagegen::bench
