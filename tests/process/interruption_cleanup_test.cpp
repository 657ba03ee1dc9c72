// The name that an interruption removes is read by handlers on any thread
// while the run's thread changes it: each name read on another thread is one
// published whole, in the order of the memory model (ThreadSanitizer tells of
// any race), and what is removed is the file named last.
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

TEST(InterruptionCleanup, TheNameIsReadWholeFromAnotherThreadAndTheFileNamedLastIsRemoved) {
  const TemporaryFolder folder;
  const auto create = [&folder](const std::string& name) {
    const std::filesystem::path file = folder.pathOf(name);
    std::ofstream(file) << "x";
    return file;
  };
  InterruptionCleanup cleanup;
  // In turns: a name published, then read on the other thread, then the
  // next one published. The turns are told relaxed, so that nothing but the
  // cleanup's own publishing orders the two threads' writes and reads of the
  // name. Short and long names, of files that do not exist.
  constexpr int turns = 20;
  std::atomic<int> published = 0;
  std::atomic<int> read = 0;
  const auto waitFor = [](const std::atomic<int>& count, int value) {
    while (count.load(std::memory_order_relaxed) < value) {
      std::this_thread::yield();
    }
  };
  std::thread reader([&] {
    for (int turn = 1; turn <= turns; ++turn) {
      waitFor(published, turn);
      removePendingTemporaryNow();
      read.store(turn, std::memory_order_relaxed);
    }
  });
  for (int turn = 1; turn <= turns; ++turn) {
    const std::string name(turn % 2 == 0 ? 12 : 200, static_cast<char>('a' + turn));
    cleanup.update([&] { return folder.pathOf(name); });
    published.store(turn, std::memory_order_relaxed);
    waitFor(read, turn);
  }
  reader.join();
  cleanup.update([] { return std::filesystem::path(); });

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
