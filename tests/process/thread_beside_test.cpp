#include "process/thread_beside.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#ifndef _WIN32
#include <pthread.h>

#include <csignal>
#endif

namespace stagegen {
namespace {

TEST(ThreadBeside, RunsItsBody) {
  std::atomic<bool> ran = false;
  std::thread thread = startBeside([&ran] { ran = true; });
  ASSERT_TRUE(thread.joinable());
  thread.join();
  EXPECT_TRUE(ran);
}

#ifndef _WIN32
// An interruption must reach the thread that names the run's temporary file,
// and a fault of the new thread its handler.
TEST(ThreadBeside, TakesNoSignalSentToTheProcessButItsOwnFaults) {
  sigset_t inside;
  sigemptyset(&inside);
  std::thread thread = startBeside([&inside] { pthread_sigmask(SIG_BLOCK, nullptr, &inside); });
  ASSERT_TRUE(thread.joinable());
  thread.join();
  for (const int sent : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
    EXPECT_EQ(sigismember(&inside, sent), 1) << sent;
  }
  for (const int own : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) {
    EXPECT_EQ(sigismember(&inside, own), 0) << own;
  }
  sigset_t starter;
  pthread_sigmask(SIG_BLOCK, nullptr, &starter);
  EXPECT_EQ(sigismember(&starter, SIGINT), 0) << "the starter's own mask is as it was";
}
#endif

#ifdef __linux__
// The thread is moved off the starter's processor and given back every one
// that the process allows; when the system refuses those (they changed
// meanwhile), it is given those that the process's first thread has now.
TEST(ThreadBeside, IsGivenTheProcessorsAgainWhenTheSystemRefusesThemOnce) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int processor = sched_getcpu();
  if (CPU_COUNT(&allowed) < 2 || processor < 0) {
    GTEST_SKIP() << "one processor";
  }
  for (const std::size_t refused : {0U, 2U}) {
    SCOPED_TRACE(refused == 0 ? "none refused" : "the second refused");
    std::vector<cpu_set_t> sets;
    leaveProcessor(processor, [&](const cpu_set_t& processors) {
      sets.push_back(processors);
      return sets.size() != refused;
    });
    ASSERT_EQ(sets.size(), refused == 0 ? 2U : 3U);
    EXPECT_FALSE(CPU_ISSET(static_cast<std::size_t>(processor), &sets[0]));
    EXPECT_EQ(CPU_COUNT(&sets[0]), CPU_COUNT(&allowed) - 1);
    for (std::size_t index = 1; index < sets.size(); ++index) {
      EXPECT_TRUE(CPU_EQUAL(&sets[index], &allowed)) << index;
    }
  }
}
#endif

}  // namespace
}  // namespace stagegen
