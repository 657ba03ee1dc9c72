// stagedoc build with too little memory ends with status 70 and its
// message, whatever the limit, and writes nothing; it is never ended by a
// signal (as a second failure to allocate, inside a destructor while the
// first unwinds, would end it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_game.hpp"
#include "stagedoc_runner.hpp"
#include "support/temporary_folder.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The sanitizers' runtimes reserve far more address space than any limit here.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define STAGEGEN_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define STAGEGEN_UNDER_SANITIZER 1
#endif
#endif

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

#if !defined(_WIN32) && !defined(STAGEGEN_UNDER_SANITIZER)
struct LimitedRun {
  int exitStatus = -1;  // or 128 + the signal that ended it
  std::string standardError;
};

// Runs stagedoc with `arguments` in `folder` with at most `bytes` of
// address space.
LimitedRun runWithin(std::size_t bytes, const std::vector<std::string>& arguments, const TemporaryFolder& folder) {
  std::vector<std::string> argv = {STAGEDOC};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  const std::string errorPath = folder.pathOf("stderr.txt").string();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    const int null = open("/dev/null", O_RDWR);
    const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (null < 0 || error < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(error, 2) < 0 ||
        chdir(folder.path().c_str()) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(127);
    }
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  LimitedRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const ByteBuffer error = folder.read("stderr.txt");
  run.standardError.assign(error.begin(), error.end());
  std::filesystem::remove(folder.pathOf("stderr.txt"));
  return run;
}

TEST(StagedocMemoryLimit, BuildEndsWithItsStatusAndMessageUnderAnyLimit) {
  const TemporaryFolder folder;
  example::writeExampleGameFolder(folder.path());
  ASSERT_EQ(
      fixtures::runStagedoc({"dump", "Quilldor-1(生成用).stg4_1010", "-o", "stage.json"}, folder.path()).exitStatus, 0);
  const std::vector<std::string> entries = folder.entries();

  // The least that the program needs to start at all, in steps of 1 MiB.
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  std::size_t start = 2 * mebibyte;
  while (start < 256 * mebibyte && runWithin(start, {"--version"}, folder).exitStatus != 0) {
    start += mebibyte;
  }
  ASSERT_LT(start, 256 * mebibyte);

  // From there up to where the build succeeds, in steps of 256 KiB.
  int refused = 0;
  bool built = false;
  std::size_t limit = start;
  for (; !built && limit < start + 256 * mebibyte; limit += mebibyte / 4) {
    SCOPED_TRACE("limit " + std::to_string(limit / 1024) + " KiB");
    const LimitedRun run = runWithin(limit, {"build", "stage.json", "out.stg4_1010"}, folder);
    if (run.exitStatus == 0) {
      built = true;
      EXPECT_TRUE(folder.exists("out.stg4_1010"));
    } else {
      ++refused;
      EXPECT_EQ(run.exitStatus, 70);
      EXPECT_EQ(run.standardError, "メモリが足りません。\n");
      EXPECT_EQ(folder.entries(), entries);
    }
  }
  EXPECT_TRUE(built);
  EXPECT_GT(refused, 0);

  // The text is read a window at a time: 64 MiB more of it, blanks behind
  // the document, take no more memory.
  const ByteBuffer expected = folder.read("out.stg4_1010");
  ByteBuffer padded = folder.read("stage.json");
  padded.resize(padded.size() + 64 * mebibyte, '\n');
  folder.write("padded.json", padded);
  const LimitedRun run = runWithin(limit + 2 * mebibyte, {"build", "padded.json", "out.stg4_1010"}, folder);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(folder.read("out.stg4_1010"), expected);
}
#endif

}  // namespace
}  // namespace stagegen
