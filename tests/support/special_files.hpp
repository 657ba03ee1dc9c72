#pragma once

// POSIX only: what may be found in a result's place besides a file.

#include <filesystem>
#include <string>
#include <thread>

namespace stagegen::fixtures {

// A FIFO made at `path`, read to its end by a thread of its own. The read
// end is open from the start, and this object holds a write end of its own
// until finish(): a writer neither waits for a reader nor sees one go, and a
// program that never opens the FIFO leaves the reader with nothing rather
// than waiting for ever.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Everything that was written to the FIFO, once every writer has closed it.
  std::string finish();

 private:
  int readEnd_ = -1;
  int heldWriteEnd_ = -1;
  std::string received_;
  std::thread reader_;
};

// Makes a character device node at `path` with the numbers of the Linux
// device `major`:`minor` (1:3 /dev/null, 1:7 /dev/full); whether that worked
// and the node can be written (root, on a file system that allows devices).
bool makeDeviceNode(const std::filesystem::path& path, unsigned major, unsigned minor);
inline constexpr unsigned memoryDevices = 1;
inline constexpr unsigned nullDevice = 3;
inline constexpr unsigned fullDevice = 7;

// Leaves a socket bound to `path` (and closed) there.
void makeSocket(const std::filesystem::path& path);

// What lstat says is at `path`: "file", "folder", "link", "device", "fifo",
// "socket" or "nothing".
std::string entryKind(const std::filesystem::path& path);

}  // namespace stagegen::fixtures
