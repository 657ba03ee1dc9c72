#include "process/output_signals.hpp"

#ifndef _WIN32
#include <csignal>
#include <initializer_list>
#endif

namespace stagegen {

void ignoreOutputSignals() {
#ifndef _WIN32
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    sigaction(signal, &ignored, nullptr);
  }
#endif
}

}  // namespace stagegen
