// Copies a file as durably as a tool writes its result, and no more: reads
// it a mebibyte at a time into a temporary file beside the copy, flushes that
// to the disk and renames it into place (as `dd bs=1M conv=fsync` and a
// rename would). The floor that a whole palettegen run is measured against.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool writeAll(int file, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, bytes, size);
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string temporary = std::string(argv[2]) + ".tmp";
  const int input = open(argv[1], O_RDONLY);
  const int output = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0) {
    std::perror("open");
    return 1;
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = read(input, buffer.data(), buffer.size());
    if (got < 0) {
      std::perror("read");
      return 1;
    }
    if (got == 0) {
      break;
    }
    if (!writeAll(output, buffer.data(), static_cast<std::size_t>(got))) {
      std::perror("write");
      return 1;
    }
  }
  if (fsync(output) != 0 || close(output) != 0 || close(input) != 0 || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::perror("durable copy");
    return 1;
  }
  return 0;
}
