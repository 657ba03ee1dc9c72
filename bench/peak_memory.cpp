/*
 * Runs a program through the separate measuring program, started by a shell, and turns the one
 * line that it prints into a MeasuredRun. The time covers the shell and the measuring program too.
 */
#include "peak_memory.hpp"

#include <chrono>
#include <cstdio>

namespace stagegen::bench {

MeasuredRun measuredRun(const std::filesystem::path& folder, const std::string& program,
                        const std::vector<std::string>& arguments) {
  MeasuredRun run;
#ifdef _WIN32
  static_cast<void>(folder);
  static_cast<void>(program);
  static_cast<void>(arguments);
#else
  // The measuring program starts the one measured (see peak_memory_main.cpp).
  // The bench's own paths and words hold no single quotes.
  const auto quoted = [](const std::string& word) { return "'" + word + "'"; };
  // The quotes keep spaces and parentheses in a name from being read by the shell.
  std::string command = quoted(STAGEGEN_PEAK_MEMORY_PROGRAM) + " " + quoted(folder.string()) + " " + quoted(program);
  for (const std::string& argument : arguments) {
    command += " " + quoted(argument);
  }
  const auto start = std::chrono::steady_clock::now();
  std::FILE* const measure = popen(command.c_str(), "r");
  if (measure == nullptr) {
    // Still the defaults: no time, no peak, not succeeded.
    return run;
  }
  int exitStatus = -1;
  long peakKibibytes = 0;
  const bool read = std::fscanf(measure, "%d %ld", &exitStatus, &peakKibibytes) == 2;
  // Waits for the measuring program to exit, so the clock must be read after it.
  pclose(measure);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, 2048 KiB become 2.0 MiB.
  run.peakMebibytes = static_cast<double>(peakKibibytes) / 1024.0;
  run.succeeded = read && exitStatus == 0;
#endif
  return run;
}

}  // namespace stagegen::bench
