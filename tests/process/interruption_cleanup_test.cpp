// The name that an interruption removes is read by handlers on any thread
// while the run's thread changes it: a thread that removes it meanwhile
// meets each name whole (ThreadSanitizer tells of any race), and only the
// file that was named last.
#include "process/interruption_cleanup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

TEST(InterruptionCleanup, RemovesTheFileNamedLastAlsoFromAnotherThread) {
  const TemporaryFolder folder;
  const auto create = [&folder](const std::string& name) {
    const std::filesystem::path file = folder.pathOf(name);
    std::ofstream(file) << "x";
    return file;
  };
  InterruptionCleanup cleanup;
  std::atomic<bool> done = false;
  std::thread remover([&done] {
    while (!done.load()) {
      removePendingTemporaryNow();
    }
  });
  // Names of two lengths, so that a name read while another is written
  // would be neither.
  for (int round = 0; round < 2000; ++round) {
    const std::string name(round % 2 == 0 ? 12 : 200, static_cast<char>('a' + round % 26));
    cleanup.update([&] { return create(name); });
  }
  cleanup.update([] { return std::filesystem::path(); });
  done.store(true);
  remover.join();

  const std::filesystem::path kept = create("kept");
  removePendingTemporaryNow();
  EXPECT_TRUE(std::filesystem::exists(kept)) << "no name is pending";
  const std::filesystem::path named = folder.pathOf("named");
  cleanup.update([&] { return create("named"); });
  removePendingTemporaryNow();
  EXPECT_FALSE(std::filesystem::exists(named));
  EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace stagegen
