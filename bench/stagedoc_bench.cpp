// stagedoc's dump and build of the bench stages, in bytes per second of the
// binary file, and the peak memory of the stagedoc program beside
// palettegen's on the same template stage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_stages.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/json_output.hpp"
#include "palette_folder.hpp"
#include "peak_memory.hpp"

namespace stagegen::bench {
namespace {

void countBytes(benchmark::State& state, std::size_t bytesPerIteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

// Checking the file and writing its dump as stagedoc does, streamed from the
// file's bytes, each part compared with the bytes it was read from; the dump
// is dropped where stagedoc passes it on to its output.
void StagedocDump(benchmark::State& state) {
  const ByteBuffer& bytes = benchStage(static_cast<std::size_t>(state.range(0))).bytes;
  for (auto _ : state) {
    startAsAFreshProcess(state);
    checkRecordFile<Stage>(bytes, "stage");
    JsonPrinter printer([](std::string_view chunk) { benchmark::DoNotOptimize(chunk.data()); });
    streamDocument<Stage>(bytes, "stage", "stage", printer);
    benchmark::ClobberMemory();
  }
  countBytes(state, bytes.size());
}

// The dump of a bench stage, made once per size.
const std::string& dumpOf(std::size_t mebibytes) {
  static std::map<std::size_t, std::string> dumps;
  std::string& dump = dumps[mebibytes];
  if (dump.empty()) {
    dump = jsonTextOf("stage", benchStage(mebibytes).stage);
  }
  return dump;
}

// Building the file from the dump as stagedoc does; the file is dropped
// where stagedoc passes it on to its file.
void StagedocBuild(benchmark::State& state) {
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const std::string& dump = dumpOf(mebibytes);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    JsonText text(dump);
    JsonBuild build(text, "stage.json");
    build.refusingTextFirst([&] {
      build.format();
      build.record<Stage>().passOn([](ByteSpan chunk) { benchmark::DoNotOptimize(chunk.data()); });
    });
  }
  countBytes(state, benchStage(mebibytes).bytes.size());
  state.counters["json_per_binary"] =
      static_cast<double>(dump.size()) / static_cast<double>(benchStage(mebibytes).bytes.size());
  state.counters["json_MiB"] = static_cast<double>(dump.size()) / static_cast<double>(mebibyte);
}

// The dump of a bench stage with one mistake near its end: the last integer
// of the text given as a string (variant 0), which build notes and goes on
// past, or a comma dropped behind it (variant 1), which ends the reading.
const std::string& refusedDumpOf(std::size_t mebibytes, bool syntax) {
  static std::map<std::pair<std::size_t, bool>, std::string> dumps;
  std::string& dump = dumps[{mebibytes, syntax}];
  if (dump.empty()) {
    dump = dumpOf(mebibytes);
    const std::size_t key = dump.rfind("\": 0,\n");
    if (syntax) {
      dump.erase(key + 4, 1);
    } else {
      dump.replace(key + 3, 1, "\"0\"");
    }
  }
  return dump;
}

// Building as StagedocBuild does from a dump that is refused near its end:
// the refusal costs what reading the text to there costs, and no more.
// Counters: the refusal's lines (refusal_lines).
void StagedocBuildRefused(benchmark::State& state) {
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const std::string& dump = refusedDumpOf(mebibytes, state.range(1) == 1);
  std::size_t lines = 0;
  for (auto _ : state) {
    startAsAFreshProcess(state);
    JsonText text(dump);
    JsonBuild build(text, "stage.json");
    try {
      build.refusingTextFirst([&] {
        build.format();
        build.record<Stage>().passOn([](ByteSpan chunk) { benchmark::DoNotOptimize(chunk.data()); });
      });
      state.SkipWithError("the dump was not refused");
      return;
    } catch (const InputError& error) {
      const std::string_view message = error.what();
      lines = static_cast<std::size_t>(std::count(message.begin(), message.end(), '\n')) + 1;
    }
  }
  countBytes(state, benchStage(mebibytes).bytes.size());
  state.counters["refusal_lines"] = static_cast<double>(lines);
}

// Counters, in MiB: the template stage and its dump; the peaks of
// palettegen on the folder, of `stagedoc dump` of its template stage and of
// `stagedoc build` of that dump; build's peak per MiB of JSON.
void StagedocPeakMemory(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX process resource usage only");
#else
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path folder = benchFolder() / ("stagedoc-" + std::to_string(mebibytes));
  writePaletteFolder(folder, mebibytes * mebibyte);
  const std::string stageFile = "Quilldor-1(生成用).stg4_1010";
  double palettegen = 0;
  double dump = 0;
  double build = 0;
  for (auto _ : state) {
    palettegen = peakMebibytes(folder, STAGEGEN_PALETTEGEN_PROGRAM);
    dump = peakMebibytes(folder, STAGEGEN_STAGEDOC_PROGRAM, {"dump", stageFile, "-o", "stage.json"});
    build = peakMebibytes(folder, STAGEGEN_STAGEDOC_PROGRAM, {"build", "stage.json", "built.stg4_1010"});
    if (palettegen == 0 || dump == 0 || build == 0) {
      state.SkipWithError("palettegen or stagedoc did not run successfully");
      return;
    }
  }
  const auto sizeOf = [&](const char* name) {
    return static_cast<double>(std::filesystem::file_size(folder / name)) / static_cast<double>(mebibyte);
  };
  const double json = sizeOf("stage.json");
  state.counters["stage_MiB"] = sizeOf("built.stg4_1010");
  state.counters["json_MiB"] = json;
  state.counters["palettegen_peak_MiB"] = palettegen;
  state.counters["dump_peak_MiB"] = dump;
  state.counters["build_peak_MiB"] = build;
  state.counters["build_peak_per_json"] = build / json;
#endif
}

// `stagedoc dump` of a bench stage to /dev/null, as a program of its own: the
// best of the iterations. Counters: dump_ms, stage_MB and MB_per_s (of the
// binary file, in millions of bytes), peak_MiB.
void StagedocDumpProgram(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX processes only");
#else
  const BenchStage& stage = benchStage(static_cast<std::size_t>(state.range(0)));
  double best = std::numeric_limits<double>::max();
  double peak = 0;
  for (auto _ : state) {
    const MeasuredRun run = measuredRun(benchFolder(), STAGEGEN_STAGEDOC_PROGRAM, {"dump", stage.file.string()});
    if (!run.succeeded) {
      state.SkipWithError("stagedoc did not run successfully");
      return;
    }
    state.SetIterationTime(run.seconds);
    best = std::min(best, run.seconds);
    peak = std::max(peak, run.peakMebibytes);
  }
  const double megabytes = static_cast<double>(stage.bytes.size()) / 1e6;
  state.counters["dump_ms"] = best * 1000;
  state.counters["stage_MB"] = megabytes;
  state.counters["MB_per_s"] = megabytes / best;
  state.counters["peak_MiB"] = peak;
#endif
}

// `stagedoc diff` of a bench stage and the same stage with a few characters
// renamed (variant 0) or with one character inserted in the middle of the
// palette (variant 1), as processes of their own, beside `stagedoc dump` of
// the stage. Counters: seconds and peak memory in MiB of each.
void StagedocDiff(benchmark::State& state) {
#ifdef _WIN32
  state.SkipWithError("measured through POSIX process resource usage only");
#else
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const bool inserted = state.range(1) == 1;
  const BenchStage& base = benchStage(mebibytes);
  Stage other = base.stage;
  std::vector<Character>& characters = other.palette.characters.elements;
  if (inserted) {
    Character added = characters.front();
    added.name = "inserted";
    characters.insert(characters.begin() + static_cast<std::ptrdiff_t>(characters.size() / 2), added);
    other.palette.characters.count += 1;
  } else {
    for (const std::size_t index : {std::size_t{3}, characters.size() / 2, characters.size() - 2}) {
      characters[index].name += "X";
    }
  }
  const std::filesystem::path otherFile =
      benchFolder() / ("other-" + std::to_string(mebibytes) + "-" + std::to_string(state.range(1)) + ".stg4_1010");
  writeNewFile(otherFile, writeRecordFile(other));
  MeasuredRun diff;
  MeasuredRun dump;
  for (auto _ : state) {
    diff = measuredRun(benchFolder(), STAGEGEN_STAGEDOC_PROGRAM, {"diff", base.file.string(), otherFile.string()});
    dump = measuredRun(benchFolder(), STAGEGEN_STAGEDOC_PROGRAM, {"dump", base.file.string(), "-o", "dump.json"});
    if (diff.peakMebibytes == 0 || !dump.succeeded) {
      state.SkipWithError("stagedoc did not run");
      return;
    }
  }
  state.counters["diff_s"] = diff.seconds;
  state.counters["diff_peak_MiB"] = diff.peakMebibytes;
  state.counters["dump_s"] = dump.seconds;
  state.counters["dump_peak_MiB"] = dump.peakMebibytes;
#endif
}

void stageSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(StagedocDump)->Apply(stageSizes);
BENCHMARK(StagedocBuild)->Apply(stageSizes);
BENCHMARK(StagedocBuildRefused)->ArgsProduct({{16, 128}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StagedocPeakMemory)->Apply(stageSizes)->Iterations(1);
BENCHMARK(StagedocDumpProgram)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(StagedocDiff)
    ->ArgsProduct({{16, 128}, {0, 1}})
    ->ArgNames({"MiB", "inserted"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace stagegen::bench
