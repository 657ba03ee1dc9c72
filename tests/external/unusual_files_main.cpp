// Writes record files in unusual forms for the checks by tools from outside
// the project: random stages, characters and flows, and the world map and
// stage event templates, with texts stored with bytes behind their zero or
// without it, empty lists with negative counts and bytes behind the record,
// so that what another tool reads of them is compared with every key that
// only such files have in their dumps.
//   unusual_files <folder>   writes <folder>/<format>/unusual-<seed>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "base/bytes.hpp"
#include "inspect/document_format.hpp"
#include "support/random_stage.hpp"
#include "support/unusual_forms.hpp"
#include "support/world_map_fixtures.hpp"

namespace stagegen {
namespace {

void writeFile(const std::filesystem::path& folder, DocumentFormat format, std::uint32_t seed,
               const ByteBuffer& bytes) {
  const std::filesystem::path formatFolder = folder / std::string(formatName(format));
  std::filesystem::create_directories(formatFolder);
  std::ofstream out(formatFolder / ("unusual-" + std::to_string(seed)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    throw std::runtime_error("cannot write into " + formatFolder.string());
  }
}

}  // namespace
}  // namespace stagegen

int main(int argc, char* argv[]) {
  using namespace stagegen;
  if (argc != 2) {
    std::cerr << "usage: unusual_files <folder>\n";
    return 64;
  }
  try {
    const std::filesystem::path folder = argv[1];
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      fixtures::RandomStageGenerator generator(seed);
      writeFile(folder, DocumentFormat::stage, seed, fixtures::unusualFileOf(generator.stage(), seed));
      writeFile(folder, DocumentFormat::character, seed, fixtures::unusualFileOf(generator.character(), seed));
      writeFile(folder, DocumentFormat::flow, seed, fixtures::unusualFileOf(generator.flow(), seed));
      writeFile(folder, DocumentFormat::worldMap, seed,
                fixtures::unusualFileOf(fixtures::markedTemplateWorldMap(), seed));
      writeFile(folder, DocumentFormat::stageEvent, seed,
                fixtures::unusualFileOf(fixtures::markedStageEventTemplate(), seed));
    }
  } catch (const std::exception& error) {
    std::cerr << "unusual_files: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
