/*
 * Builds random stages of a requested size and writes files for the benchmarks. largeStage takes a
 * stage from the generator, empties its palette and has growPalette append characters until the
 * size is reached. benchStage keeps one such stage per size, with its bytes and its file in
 * benchFolder, so that benchmarks of the same size share it.
 */
#include "bench_stages.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "codec/record_file.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "files/host_file.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen::bench {
namespace {

// The generator's lists are 0 to their bound long; the large records take
// their lengths from a range of their own.
std::size_t between(fixtures::RandomStageGenerator& random, std::size_t low, std::size_t high) {
  return low + random.upTo(high - low);
}

std::size_t storedSize(const Character& character) { return writeRecordFile(character).size(); }

}  // namespace

fixtures::RandomStageShape largeRecordShape() {
  fixtures::RandomStageShape shape;
  shape.maxFlows = 0;
  shape.maxCommands = 0;
  return shape;
}

Character largeCharacter(fixtures::RandomStageGenerator& random) {
  Character character = random.character();
  character.flows.resize(between(random, 10, 30));
  for (Flow& flow : character.flows) {
    flow = random.flow();
    // The assignment replaces the flow's commands as well, so the resize has to follow it.
    flow.commands.resize(between(random, 10, 40));
    for (Command& command : flow.commands) {
      command = random.command();
    }
  }
  return character;
}

void growPalette(Stage& stage, fixtures::RandomStageGenerator& random, std::size_t minimumCount,
                 std::size_t targetBytes) {
  auto& characters = stage.palette.characters;
  // The whole stage is serialised once; after that each character adds its own size, so the
  // growing stage is not serialised again for every one.
  std::size_t size = writeRecordFile(stage).size();
  while (characters.elements.size() < minimumCount || size < targetBytes) {
    characters.elements.push_back(largeCharacter(random));
    size += storedSize(characters.elements.back());
  }
  // The count is a field of its own that push_back leaves alone. Setting it here also corrects it
  // after largeStage has cleared the list.
  characters.count = static_cast<std::int32_t>(characters.elements.size());
}

Stage largeStage(std::uint32_t seed, std::size_t targetBytes) {
  fixtures::RandomStageGenerator random(seed, largeRecordShape());
  Stage stage = random.stage();
  stage.palette.characters.elements.clear();
  growPalette(stage, random, 0, targetBytes);
  return stage;
}

void startAsAFreshProcess(benchmark::State& state) {
#ifdef __GLIBC__
  // Read once, at the first call; only the exact value 1 keeps the memory.
  static const bool warm = [] {
    const char* const setting = std::getenv("STAGEGEN_BENCH_WARM");
    return setting != nullptr && std::string_view(setting) == "1";
  }();
  if (!warm) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
  }
#else
  static_cast<void>(state);
#endif
}

const std::filesystem::path& benchFolder() {
  static const fixtures::TemporaryFolder folder;
  return folder.path();
}

const BenchStage& benchStage(std::size_t mebibytes) {
  static std::map<std::size_t, std::unique_ptr<BenchStage>> built;
  std::unique_ptr<BenchStage>& entry = built[mebibytes];
  if (!entry) {
    entry = std::make_unique<BenchStage>();
    // The size doubles as the seed: 16 gives seed 16 and a target of 16 * 1,048,576 = 16,777,216
    // bytes.
    entry->stage = largeStage(static_cast<std::uint32_t>(mebibytes), mebibytes * mebibyte);
    entry->bytes = writeRecordFile(entry->stage);
    entry->file = benchFolder() / ("stage-" + std::to_string(mebibytes) + "MiB.stg4_1010");
    writeNewFile(entry->file, entry->bytes);
  }
  return *entry;
}

void writeNewFile(const std::filesystem::path& path, const std::function<void(const ByteSink&)>& writeContents) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::FILE* const file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) {
    throw std::runtime_error("cannot create " + path.string());
  }
  bool written = true;
  writeContents([file, &written](ByteSpan chunk) {
    // After a short write the later chunks are skipped.
    written = written && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  });
  // fclose stands first so that the file is closed after a failed write too. It flushes the
  // buffer, so a full disk may show only here.
  if (std::fclose(file) != 0 || !written) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

void writeNewFile(const std::filesystem::path& path, ByteSpan contents) {
  writeNewFile(path, [contents](const ByteSink& write) { write(contents); });
}

}  // namespace stagegen::bench
