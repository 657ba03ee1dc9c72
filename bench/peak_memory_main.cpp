// Runs a program (with the arguments given after it, if any) in a folder and
// prints, on one line, its exit status and its peak resident memory in KiB.
//
// The measuring process must be small: a child created by a large process
// (the benchmarks) inherits that process's peak in its own resource usage, so
// the benchmarks start this program, which then starts the one measured.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (chdir(argv[1]) != 0 || quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) {
      _exit(127);
    }
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 1;
  }
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%d %ld\n", exitStatus, usage.ru_maxrss);
  return 0;
}
