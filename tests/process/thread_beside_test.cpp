#include "process/thread_beside.hpp"

#include <gtest/gtest.h>

#include <atomic>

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

}  // namespace
}  // namespace stagegen
