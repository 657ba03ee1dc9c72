// Writes the fuzzers' seeds into <folder>/<target>/<name>; the build's target
// fuzz_corpus runs it on an emptied fuzz/corpus.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/seed_inputs.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_seed_writer <corpus folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  for (const stagegen::fuzzing::SeedInput& seed : stagegen::fuzzing::seedInputs()) {
    const std::filesystem::path folder = corpus / seed.target;
    // Seeds of one target share a folder; a folder that already exists is no error here, while a
    // real failure throws.
    std::filesystem::create_directories(folder);
    // Binary mode keeps Windows from turning each 0x0A byte into two, which would corrupt records
    // and change the tables' line ends.
    std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).string().c_str());
      return 1;
    }
  }
  return 0;
}
