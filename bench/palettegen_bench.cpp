// A whole palette generator run on inputs with a large template stage: its
// time in process, and its peak memory as a program of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_stages.hpp"
#include "palette/palette_generator.hpp"
#include "palette_folder.hpp"

namespace stagegen::bench {
namespace {

constexpr std::size_t templateStageMebibytes = 16;

struct PaletteInputs {
  std::filesystem::path folder;
  std::size_t bytes = 0;
};

const PaletteInputs& paletteInputs() {
  static const PaletteInputs inputs = [] {
    PaletteInputs made;
    made.folder = benchFolder() / "palette";
    std::filesystem::create_directories(made.folder);
    made.bytes = writePaletteFolder(made.folder, templateStageMebibytes * mebibyte);
    return made;
  }();
  return inputs;
}

void PalettegenRun(benchmark::State& state) {
  const PaletteInputs& inputs = paletteInputs();
  for (auto _ : state) {
    startAsAFreshProcess(state);
    runPaletteGenerator(inputs.folder, PaletteVariant::Normal);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(inputs.bytes));
}

// The peak resident memory of the palettegen program on the same inputs,
// beside the size of its inputs (counters peak_MiB, inputs_MiB and their
// ratio peak_per_input).
void PalettegenPeakMemory(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX process resource usage only");
#else
  const PaletteInputs& inputs = paletteInputs();
  const std::string command = std::string("'") + STAGEGEN_PEAK_MEMORY_PROGRAM + "' '" + inputs.folder.string() +
                              "' '" + STAGEGEN_PALETTEGEN_PROGRAM + "'";
  long peakKibibytes = 0;
  for (auto _ : state) {
    std::FILE* const measure = popen(command.c_str(), "r");
    int exitStatus = -1;
    long runPeak = 0;
    const bool read = measure != nullptr && std::fscanf(measure, "%d %ld", &exitStatus, &runPeak) == 2;
    peakKibibytes = std::max(peakKibibytes, runPeak);
    if (measure != nullptr) {
      pclose(measure);
    }
    if (!read || exitStatus != 0) {
      state.SkipWithError(("palettegen did not run (exit status " + std::to_string(exitStatus) + ")").c_str());
      return;
    }
  }
  const double peakMebibytes = static_cast<double>(peakKibibytes) / 1024.0;
  const double inputMebibytes = static_cast<double>(inputs.bytes) / static_cast<double>(mebibyte);
  state.counters["peak_MiB"] = peakMebibytes;
  state.counters["inputs_MiB"] = inputMebibytes;
  state.counters["peak_per_input"] = peakMebibytes / inputMebibytes;
#endif
}

BENCHMARK(PalettegenRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PalettegenPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace stagegen::bench
