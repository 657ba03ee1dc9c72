#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/standard_streams.hpp"

namespace stagegen {

bool keepStandardStreamsOpen() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free descriptor, which is this one: those below are open.
    const int null = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (null != descriptor) {
      if (null >= 0) {
        close(null);
      }
      return false;
    }
  }
  return true;
}

}  // namespace stagegen
