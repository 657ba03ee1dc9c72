// stagedoc's commands for one value of the bench stages (dump --path of a
// character's name, set of it), as programs of their own, beside a durable
// copy of the stage (read, write, flush to the disk, rename: the floor of a
// result that must survive a power loss) and beside a whole dump and build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_stages.hpp"
#include "median.hpp"
#include "peak_memory.hpp"

namespace stagegen::bench {
namespace {

// Each iteration runs `set` of the middle character's name and a durable
// copy of the stage right after one another (the copy first in every second
// one), and `dump --path` of that name. Counters: set_ms, copy_ms and
// path_ms, the medians; set_per_copy, the median of the pairs' ratios; the
// peaks; and, run once, dump_ms (to a file) and build_ms of the whole stage
// with theirs.
void StagedocOneValue(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX processes only");
#else
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const BenchStage& stage = benchStage(mebibytes);
  const std::filesystem::path& folder = benchFolder();
  const std::string edited = "edited-" + std::to_string(mebibytes) + ".stg4_1010";
  std::filesystem::copy_file(stage.file, folder / edited, std::filesystem::copy_options::overwrite_existing);
  const std::string copy = "durable-copy-" + std::to_string(mebibytes) + ".stg4_1010";
  const std::string pointer =
      "/palette/characters/" + std::to_string(stage.stage.palette.characters.elements.size() / 2) + "/name";
  std::vector<double> sets;
  std::vector<double> copies;
  std::vector<double> ratios;
  std::vector<double> paths;
  double setPeak = 0;
  double pathPeak = 0;
  for (auto _ : state) {
    const bool copyFirst = sets.size() % 2 == 0;
    const std::string name = "\"name " + std::to_string(sets.size()) + "\"";
    const auto runSet = [&] { return measuredRun(folder, STAGEGEN_STAGEDOC_PROGRAM, {"set", edited, pointer, name}); };
    const auto runCopy = [&] { return measuredRun(folder, STAGEGEN_DURABLE_COPY_PROGRAM, {edited, copy}); };
    const MeasuredRun first = copyFirst ? runCopy() : runSet();
    const MeasuredRun second = copyFirst ? runSet() : runCopy();
    const MeasuredRun& set = copyFirst ? second : first;
    const MeasuredRun& copied = copyFirst ? first : second;
    const MeasuredRun path = measuredRun(folder, STAGEGEN_STAGEDOC_PROGRAM, {"dump", "--path", pointer, edited});
    if (!set.succeeded || !copied.succeeded || !path.succeeded) {
      state.SkipWithError("stagedoc or the copy did not run successfully");
      return;
    }
    state.SetIterationTime(set.seconds);
    sets.push_back(set.seconds);
    copies.push_back(copied.seconds);
    ratios.push_back(set.seconds / copied.seconds);
    paths.push_back(path.seconds);
    setPeak = std::max(setPeak, set.peakMebibytes);
    pathPeak = std::max(pathPeak, path.peakMebibytes);
  }
  const MeasuredRun dump = measuredRun(folder, STAGEGEN_STAGEDOC_PROGRAM, {"dump", edited, "-o", "one-value.json"});
  const MeasuredRun build =
      measuredRun(folder, STAGEGEN_STAGEDOC_PROGRAM, {"build", "one-value.json", "built-" + edited});
  if (!dump.succeeded || !build.succeeded) {
    state.SkipWithError("stagedoc dump or build did not run successfully");
    return;
  }
  std::filesystem::remove(folder / "one-value.json");
  state.counters["set_ms"] = median(sets) * 1000;
  state.counters["copy_ms"] = median(copies) * 1000;
  state.counters["set_per_copy"] = median(ratios);
  state.counters["set_peak_MiB"] = setPeak;
  state.counters["path_ms"] = median(paths) * 1000;
  state.counters["path_peak_MiB"] = pathPeak;
  state.counters["dump_ms"] = dump.seconds * 1000;
  state.counters["dump_peak_MiB"] = dump.peakMebibytes;
  state.counters["build_ms"] = build.seconds * 1000;
  state.counters["build_peak_MiB"] = build.peakMebibytes;
#endif
}

BENCHMARK(StagedocOneValue)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

}  // namespace
}  // namespace stagegen::bench
