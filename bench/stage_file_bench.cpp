// The stage file at three sizes, beside what the machine does with the same
// bytes without understanding them: copying them in memory, and reading the
// file and writing a new one.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_stages.hpp"
#include "codec/record_file.hpp"
#include "files/host_file.hpp"

namespace stagegen::bench {
namespace {

const BenchStage& stageOf(const benchmark::State& state) {
  return benchStage(static_cast<std::size_t>(state.range(0)));
}

void countBytes(benchmark::State& state, std::size_t bytesPerIteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

std::filesystem::path outputFile(const benchmark::State& state) {
  return benchFolder() / ("written-" + std::to_string(state.range(0)) + "MiB.stg4_1010");
}

// Baselines.

void MemoryCopy(benchmark::State& state) {
  const ByteBuffer& bytes = stageOf(state).bytes;
  for (auto _ : state) {
    startAsAFreshProcess(state);
    ByteBuffer copy(bytes.begin(), bytes.end());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  countBytes(state, bytes.size());
}

void FileCopy(benchmark::State& state) {
  const BenchStage& stage = stageOf(state);
  const std::filesystem::path output = outputFile(state);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    writeNewFile(output, readInputFile(stage.file));
  }
  countBytes(state, stage.bytes.size());
}

// The same copy through the tools' own file functions: the result goes to a
// temporary file that is flushed to the disk and then renamed.
void FileCopyDurable(benchmark::State& state) {
  const BenchStage& stage = stageOf(state);
  const std::filesystem::path output = outputFile(state);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    const ByteBuffer bytes = readInputFile(stage.file);
    replaceFileAtomically(output, [&bytes](const ByteSink& write) { write(bytes); });
  }
  countBytes(state, stage.bytes.size());
}

// The stage file.

void StageRead(benchmark::State& state) {
  const ByteBuffer& bytes = stageOf(state).bytes;
  for (auto _ : state) {
    startAsAFreshProcess(state);
    const Stage stage = readRecordFile<Stage>(bytes, "stage");
    benchmark::DoNotOptimize(&stage);
  }
  countBytes(state, bytes.size());
}

// Serialising alone: the chunks are dropped where the tool passes them on to
// its file.
void StageWrite(benchmark::State& state) {
  const BenchStage& stage = stageOf(state);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    streamRecordFile(stage.stage, [](ByteSpan chunk) { benchmark::DoNotOptimize(chunk.data()); });
  }
  countBytes(state, stage.bytes.size());
}

// Read the file, parse, serialise, write the file: a palette run without the
// generation. As in the tool, the file's bytes are released once parsed and
// the result goes to its file while it is written.
Stage loadStage(const std::filesystem::path& file) { return readRecordFile<Stage>(readInputFile(file), "stage"); }

void StageRoundTrip(benchmark::State& state) {
  const BenchStage& stage = stageOf(state);
  const std::filesystem::path output = outputFile(state);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    const Stage loaded = loadStage(stage.file);
    writeNewFile(output, [&loaded](const ByteSink& write) { streamRecordFile(loaded, write); });
  }
  countBytes(state, stage.bytes.size());
}

void StageRoundTripDurable(benchmark::State& state) {
  const BenchStage& stage = stageOf(state);
  const std::filesystem::path output = outputFile(state);
  for (auto _ : state) {
    startAsAFreshProcess(state);
    const Stage loaded = loadStage(stage.file);
    replaceFileAtomically(output, [&loaded](const ByteSink& write) { streamRecordFile(loaded, write); });
  }
  countBytes(state, stage.bytes.size());
}

// Sizes in MiB.
void stageSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(MemoryCopy)->Apply(stageSizes);
BENCHMARK(FileCopy)->Apply(stageSizes);
BENCHMARK(FileCopyDurable)->Apply(stageSizes);
BENCHMARK(StageRead)->Apply(stageSizes);
BENCHMARK(StageWrite)->Apply(stageSizes);
BENCHMARK(StageRoundTrip)->Apply(stageSizes);
BENCHMARK(StageRoundTripDurable)->Apply(stageSizes);

}  // namespace
}  // namespace stagegen::bench
