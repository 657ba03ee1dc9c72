/*
 * Puts FIFOs, device nodes and sockets at paths and names the kind of entry found at one. A
 * FifoReader's thread alone appends to received_ while it runs; finish() closes the held write
 * end, joins the thread and only then reads the string, so the two need no lock.
 */
#include "support/special_files.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace stagegen::fixtures {

FifoReader::FifoReader(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0644) != 0) {
    throw std::runtime_error("cannot make a FIFO");
  }
  // Not blocking to open the read end, which no writer holds yet; blocking
  // to read it.
  readEnd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // This open returns at once because the read end is already open; in the opposite order it would
  // wait for ever. Clearing O_NONBLOCK afterwards makes read() wait for data instead of failing,
  // which the loop would take for the end.
  heldWriteEnd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (readEnd_ < 0 || heldWriteEnd_ < 0 || fcntl(readEnd_, F_SETFL, 0) != 0) {
    throw std::runtime_error("cannot open the FIFO");
  }
  reader_ = std::thread([this] {
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(readEnd_, buffer, sizeof buffer);
      if (count <= 0) {
        break;
      }
      received_.append(buffer, static_cast<std::size_t>(count));
    }
  });
}

FifoReader::~FifoReader() {
  static_cast<void>(finish());
  close(readEnd_);
}

std::string FifoReader::finish() {
  // The -1 and the joinable() test let finish() run twice, as when the destructor follows a test's
  // own call.
  if (heldWriteEnd_ >= 0) {
    close(heldWriteEnd_);
    heldWriteEnd_ = -1;
  }
  if (reader_.joinable()) {
    reader_.join();
  }
  return received_;
}

bool makeDeviceNode(const std::filesystem::path& path, unsigned major, unsigned minor) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) {
    return false;
  }
  // On a file system mounted without devices, mknod can succeed and only opening the node fails.
  const int device = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (device < 0) {
    return false;
  }
  close(device);
  return true;
}

void makeSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal size is refused too, which keeps a byte for the terminating zero that address{}
  // already holds.
  if (path.native().size() >= sizeof address.sun_path) {
    throw std::runtime_error("the socket's path is too long");
  }
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bound < 0 || bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a socket");
  }
  close(bound);
}

std::string entryKind(const std::filesystem::path& path) {
  struct stat status {};
  // lstat does not follow links, so a dangling link is still "link".
  if (lstat(path.c_str(), &status) != 0) {
    return "nothing";
  }
  return S_ISREG(status.st_mode)                              ? "file"
         : S_ISDIR(status.st_mode)                            ? "folder"
         : S_ISLNK(status.st_mode)                            ? "link"
         : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "device"
         : S_ISFIFO(status.st_mode)                           ? "fifo"
         : S_ISSOCK(status.st_mode)                           ? "socket"
                                                              : "other";
}

}  // namespace stagegen::fixtures
