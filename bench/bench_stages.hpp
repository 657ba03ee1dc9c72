#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/bytes.hpp"
#include "codec/byte_writer.hpp"
#include "stagefile/stage_file.hpp"
#include "support/random_stage.hpp"

namespace stagegen::bench {

// A large stage as an author's biggest files look: many characters of 10 to
// 30 flows, each of 10 to 40 commands, around the small sections and table
// of a random stage. Built from `seed` until its file holds at least
// `targetBytes`.
Stage largeStage(std::uint32_t seed, std::size_t targetBytes);

// The generator's shape for the large records: its defaults, with the flows
// and commands left to largeCharacter.
fixtures::RandomStageShape largeRecordShape();

// A character of 10 to 30 flows of 10 to 40 commands.
Character largeCharacter(fixtures::RandomStageGenerator& random);

// Appends large characters to the stage's palette until it holds at least
// `minimumCount` characters and its file at least `targetBytes`.
void growPalette(Stage& stage, fixtures::RandomStageGenerator& random, std::size_t minimumCount,
                 std::size_t targetBytes);

// One stage size of the benchmarks: the record, its file bytes and the file
// written to a temporary folder. Built on first use and kept for the run.
struct BenchStage {
  Stage stage;
  ByteBuffer bytes;
  std::filesystem::path file;
};
const BenchStage& benchStage(std::size_t mebibytes);

// The folder for the benchmarks' files, removed when the run ends.
const std::filesystem::path& benchFolder();

// Writes `contents` to a new file at `path` (replacing an old one) through the
// C library, without waiting for the disk: the plain copy the benchmarks
// measure against.
void writeNewFile(const std::filesystem::path& path, ByteSpan contents);
// The same for what `writeContents` writes, passed on to the file in chunks
// as the tools write their results.
void writeNewFile(const std::filesystem::path& path, const std::function<void(const ByteSink&)>& writeContents);

// Called first in every iteration: hands the memory that the allocator keeps
// from earlier iterations back to the system, so that each iteration touches
// fresh memory as a tool does, one run per process. Without it, the sizes
// that fit the allocator's caches (16 MiB, not 128 MiB) would reuse memory
// that a tool never has. Untimed; glibc only. Set STAGEGEN_BENCH_WARM=1 to
// keep the memory (to profile the processor's work alone).
void startAsAFreshProcess(benchmark::State& state);

inline constexpr std::size_t mebibyte = std::size_t{1} << 20;

}  // namespace stagegen::bench
