// A stand-in for a tool with a long write, run by the kill tests: in its
// current folder it replaces "結果.dat" with `chunks` chunks of 64 KiB (see
// expectedSlowResult), pausing `pause` milliseconds after each.
//
//   slow_writer <unnamed|named> <chunks> <pause>
//
// "named" writes through a named temporary file, as where the file system
// offers no unnamed one.
#include <chrono>
#include <string>
#include <thread>

#include "console/run_tool.hpp"
#include "files/host_file.hpp"
#include "slow_result.hpp"

int main(int argc, char* argv[]) {
  using namespace stagegen;
  if (argc != 4) {
    return 2;
  }
  const bool named = std::string(argv[1]) == "named";
  const auto chunks = static_cast<std::size_t>(std::stoul(argv[2]));
  const auto pause = std::chrono::milliseconds(std::stoul(argv[3]));
  return runTool([&] {
    const ByteBuffer contents = expectedSlowResult(chunks);
    const auto writeSlowly = [&](const ByteSink& write) {
      for (std::size_t index = 0; index < chunks; ++index) {
        write(ByteSpan(contents).subspan(index * slowResultChunkSize, slowResultChunkSize));
        std::this_thread::sleep_for(pause);
      }
    };
    if (named) {
      replaceFileAtomicallyThroughNamedTemporary(hostPath("結果.dat"), writeSlowly);
    } else {
      replaceFileAtomically(hostPath("結果.dat"), writeSlowly);
    }
  });
}
