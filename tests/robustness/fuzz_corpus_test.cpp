// The fuzzers' seeds and the inputs that fuzzing once found, replayed through
// the same checks in every build, so that a fixed finding stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "files/host_file.hpp"
#include "fuzz/input_checks.hpp"
#include "fuzz/seed_inputs.hpp"
#include "inspect/document_format.hpp"

namespace stagegen {
namespace {

using fuzzing::findInputCheck;
using fuzzing::InputCheck;
using fuzzing::inputChecks;

const std::filesystem::path fuzzFolder = FUZZ_FOLDER;

// Runs the check on the input; a Finding, or any other exception, fails the test.
void expectPasses(const InputCheck& check, ByteSpan input, const std::string& what) {
  try {
    check.check(input);
  } catch (const std::exception& error) {
    ADD_FAILURE() << what << ": " << error.what();
  }
}

TEST(FuzzSeeds, EverySeedIsAnInputItsReaderAcceptsAndPassesItsCheck) {
  std::set<std::string> targetsWithSeeds;
  for (const fuzzing::SeedInput& seed : fuzzing::seedInputs()) {
    const InputCheck* const check = findInputCheck(seed.target);
    ASSERT_NE(check, nullptr) << seed.target;
    EXPECT_TRUE(check->accepts(seed.bytes)) << seed.target << "/" << seed.name;
    expectPasses(*check, seed.bytes, seed.target + "/" + seed.name);
    targetsWithSeeds.insert(seed.target);
  }
  EXPECT_EQ(targetsWithSeeds.size(), inputChecks().size());
}

// fuzz/corpus holds the seeds as fuzz_seed_writer wrote them; fuzz/regressions
// holds inputs that once broke a check, which a reader may well refuse.
TEST(FuzzCorpus, EveryStoredInputPassesItsCheckAndEverySeedIsAccepted) {
  for (const char* folderName : {"corpus", "regressions"}) {
    const std::filesystem::path folder = fuzzFolder / folderName;
    if (!std::filesystem::is_directory(folder)) {
      continue;
    }
    for (const auto& targetFolder : std::filesystem::directory_iterator(folder)) {
      const std::string target = displayName(targetFolder.path());
      const InputCheck* const check = findInputCheck(target);
      ASSERT_NE(check, nullptr) << "no fuzzer named after " << folderName << "/" << target;
      for (const auto& file : std::filesystem::directory_iterator(targetFolder.path())) {
        const std::string what = std::string(folderName) + "/" + target + "/" + displayName(file.path());
        const ByteBuffer input = readInputFile(file.path());
        expectPasses(*check, input, what);
        if (std::string(folderName) == "corpus") {
          EXPECT_TRUE(check->accepts(input)) << what;
        }
      }
    }
  }
}

// The build makes one fuzzer per check, and the record files' fuzzers are
// stagedoc's formats.
TEST(FuzzTargets, TheBuildMakesAFuzzerOfEveryCheckAndEveryFormat) {
  std::set<std::string> built;
  std::istringstream names(FUZZ_TARGETS);
  for (std::string name; names >> name;) {
    built.insert(name);
  }
  std::set<std::string> checked;
  for (const InputCheck& check : inputChecks()) {
    checked.insert(std::string(check.name));
  }
  EXPECT_EQ(built, checked);
  for (const DocumentFormatEntry& format : documentFormats) {
    EXPECT_EQ(checked.count(std::string(format.fuzzTarget)), 1U) << format.name;
  }
}

// fuzz/corpus is what fuzz_seed_writer writes today, file for file: a change
// of the records or fixtures that changes a seed fails here until the folder
// is written anew.
TEST(FuzzCorpus, HoldsExactlyTheSeedsThatTheWriterWrites) {
  std::map<std::string, ByteBuffer> stored;
  for (const auto& targetFolder : std::filesystem::directory_iterator(fuzzFolder / "corpus")) {
    for (const auto& file : std::filesystem::directory_iterator(targetFolder.path())) {
      stored.emplace(displayName(targetFolder.path()) + "/" + displayName(file.path()), readInputFile(file.path()));
    }
  }
  std::string differences;
  for (const fuzzing::SeedInput& seed : fuzzing::seedInputs()) {
    const std::string name = seed.target + "/" + seed.name;
    const auto found = stored.find(name);
    if (found == stored.end()) {
      differences += "\n  missing " + name;
      continue;
    }
    if (found->second != seed.bytes) {
      differences += "\n  changed " + name;
    }
    stored.erase(found);
  }
  for (const auto& [name, bytes] : stored) {
    differences += "\n  not a seed " + name;
  }
  EXPECT_TRUE(differences.empty()) << "fuzz/corpus is not what fuzz_seed_writer writes:" << differences
                                   << "\nwrite it anew with: " << WRITE_FUZZ_CORPUS;
}

TEST(FuzzCorpus, EveryFuzzerHasSeeds) {
  for (const InputCheck& check : inputChecks()) {
    const std::filesystem::path folder = fuzzFolder / "corpus" / std::string(check.name);
    EXPECT_TRUE(std::filesystem::is_directory(folder) && !std::filesystem::is_empty(folder)) << check.name;
  }
}

}  // namespace
}  // namespace stagegen
