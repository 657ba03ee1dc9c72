#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "base/tool_error.hpp"
#include "files/input_file.hpp"
#include "files/mapped_input.hpp"
#include "files/shortened_mapping.hpp"
#include "process/interruption_cleanup.hpp"

namespace stagegen {
namespace {

// Made before any signal can come, read by the handler alone.
char message[4096];
std::size_t messageLength = 0;

void reportAndExit(int /*signal*/) {
  // Only calls that are safe in a signal handler.
  removePendingTemporaryNow();
  const ssize_t written = write(STDERR_FILENO, message, messageLength);
  static_cast<void>(written);
  _exit(static_cast<int>(ExitStatus::missingInput));
}

}  // namespace

void reportShortenedMapping(std::string_view displayName) {
  const std::string line = inputChangedMessage(displayName) + "\n";
  // SIGBUS comes from reading the mapping, which begins after this call, on
  // this thread or on one started after it; the message is ready by then.
  messageLength = std::min(line.size(), sizeof message);
  std::copy_n(line.begin(), messageLength, message);

  struct sigaction action {};
  action.sa_handler = reportAndExit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

void UnmapFile::operator()(const Byte* bytes) const noexcept { munmap(const_cast<Byte*>(bytes), size); }

std::unique_ptr<const Byte, UnmapFile> mapWholeFile(std::FILE* file, std::size_t size) {
  // The mapped pages are the system's cached ones: no buffer to clear and no
  // copy. They come in as they are first read, in runs of pages, by threads
  // that read at the same time; mapping them all at once here (MAP_POPULATE)
  // cost the run more than those faults do.
  void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(file), 0);
  if (mapped == MAP_FAILED) {
    return nullptr;
  }
  return std::unique_ptr<const Byte, UnmapFile>(static_cast<const Byte*>(mapped), UnmapFile{size});
}

}  // namespace stagegen
