#include "peak_memory.hpp"

#include <cstdio>

namespace stagegen::bench {

double peakMebibytes(const std::filesystem::path& folder, const std::string& program, const std::string& arguments) {
#ifdef _WIN32
  static_cast<void>(folder);
  static_cast<void>(program);
  static_cast<void>(arguments);
  return 0;
#else
  // The measuring program starts the one measured (see peak_memory_main.cpp).
  const std::string command =
      std::string("'") + STAGEGEN_PEAK_MEMORY_PROGRAM + "' '" + folder.string() + "' '" + program + "'" + arguments;
  std::FILE* const measure = popen(command.c_str(), "r");
  if (measure == nullptr) {
    return 0;
  }
  int exitStatus = -1;
  long peakKibibytes = 0;
  const bool read = std::fscanf(measure, "%d %ld", &exitStatus, &peakKibibytes) == 2;
  pclose(measure);
  return read && exitStatus == 0 ? static_cast<double>(peakKibibytes) / 1024.0 : 0;
#endif
}

}  // namespace stagegen::bench
