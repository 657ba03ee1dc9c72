// A whole palettegen run beside its floor, side by side in one run: the
// durable copy of its template stage (read, write, flush to the disk, rename),
// which a result that must survive a power loss cannot beat. Both run as
// programs of their own, one right after the other in each iteration (the
// copy first in every second one), so that the two of a pair meet the same
// disk and page cache. The disk's flushes vary more than either program's
// own work, and from one moment to the next: the ratio that counts is the
// median of the pairs' ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_stages.hpp"
#include "files/host_file.hpp"
#include "median.hpp"
#include "palette/palette_files.hpp"
#include "palette_folder.hpp"
#include "peak_memory.hpp"

namespace stagegen::bench {
namespace {

// The example folder with its template stage grown to `mebibytes` MiB, made
// on first use and kept for the run.
const std::filesystem::path& grownFolder(std::size_t mebibytes) {
  static std::map<std::size_t, std::unique_ptr<std::filesystem::path>> folders;
  std::unique_ptr<std::filesystem::path>& folder = folders[mebibytes];
  if (!folder) {
    folder = std::make_unique<std::filesystem::path>(benchFolder() / ("palette-" + std::to_string(mebibytes)));
    writePaletteFolder(*folder, mebibytes * mebibyte);
  }
  return *folder;
}

// Counters: run_ms and copy_ms, the medians of the iterations; run_per_copy,
// the median of their ratios; peak_MiB of the run, stage_MiB and
// peak_per_stage.
void PalettegenBesideDurableCopy(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX processes only");
#else
  const std::filesystem::path& folder = grownFolder(static_cast<std::size_t>(state.range(0)));
  const std::filesystem::path stage = folder / hostPath(palette_files::templateStage);
  const std::string copy = (folder / "durable-copy.stg4_1010").string();
  std::vector<double> runs;
  std::vector<double> copies;
  std::vector<double> ratios;
  double peak = 0;
  for (auto _ : state) {
    const bool copyFirst = runs.size() % 2 == 0;
    const MeasuredRun first = copyFirst ? measuredRun(folder, STAGEGEN_DURABLE_COPY_PROGRAM, {stage.string(), copy})
                                        : measuredRun(folder, STAGEGEN_PALETTEGEN_PROGRAM);
    const MeasuredRun second = copyFirst ? measuredRun(folder, STAGEGEN_PALETTEGEN_PROGRAM)
                                         : measuredRun(folder, STAGEGEN_DURABLE_COPY_PROGRAM, {stage.string(), copy});
    const MeasuredRun& run = copyFirst ? second : first;
    const MeasuredRun& copied = copyFirst ? first : second;
    if (!copied.succeeded || !run.succeeded) {
      state.SkipWithError("palettegen or the copy did not run successfully");
      return;
    }
    state.SetIterationTime(run.seconds);
    runs.push_back(run.seconds);
    copies.push_back(copied.seconds);
    ratios.push_back(run.seconds / copied.seconds);
    peak = std::max(peak, run.peakMebibytes);
  }
  const double stageMebibytes = static_cast<double>(std::filesystem::file_size(stage)) / static_cast<double>(mebibyte);
  state.counters["run_ms"] = median(runs) * 1000;
  state.counters["copy_ms"] = median(copies) * 1000;
  state.counters["run_per_copy"] = median(ratios);
  state.counters["peak_MiB"] = peak;
  state.counters["stage_MiB"] = stageMebibytes;
  state.counters["peak_per_stage"] = peak / stageMebibytes;
#endif
}

BENCHMARK(PalettegenBesideDurableCopy)
    ->Arg(16)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);

}  // namespace
}  // namespace stagegen::bench
