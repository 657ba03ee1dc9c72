// What a result's name may hold besides a file: a device, a FIFO, a socket,
// a link to one of them or to the run's own standard stream. None is ever
// replaced; a text result is written through to a stream.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "base/tool_error.hpp"
#include "files/host_file.hpp"
#include "files/text_result.hpp"
#include "process/output_signals.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/special_files.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

namespace fs = std::filesystem;
using fixtures::bytesOf;
using fixtures::entryKind;
using fixtures::expectToolError;
using fixtures::FifoReader;
using fixtures::TemporaryFolder;

const ByteBuffer text = bytesOf("{\"format\": \"character\"}\n");

const auto writeText = [](const ByteSink& write) { write(text); };

std::string cannotWrite(const std::string& name, const std::string& reason) {
  return name + ": 結果ファイルを書き込めません（" + reason + "）。";
}

// One kind of place, made at a path.
struct Place {
  const char* what;
  std::function<bool(const fs::path&)> make;  // whether it could be made here
  std::string kind;                           // entryKind of the made place
  std::string reason;                         // why a whole result is refused there
};

const std::string devicePhrase = "ファイルではなく、デバイスです";
const std::string pipePhrase = "ファイルではなく、名前付きパイプです";

std::vector<Place> placesThatAreNoFile() {
  return {
      {"a FIFO", [](const fs::path& path) { return mkfifo(path.c_str(), 0644) == 0; }, "fifo", pipePhrase},
      {"a socket",
       [](const fs::path& path) {
         fixtures::makeSocket(path);
         return true;
       },
       "socket", "ファイルではなく、ソケットです"},
      {"a device (as /dev/null)",
       [](const fs::path& path) {
         return fixtures::makeDeviceNode(path, fixtures::memoryDevices, fixtures::nullDevice);
       },
       "device", devicePhrase},
      {"a link to a FIFO",
       [](const fs::path& path) {
         return mkfifo((path.string() + ".fifo").c_str(), 0644) == 0 &&
                symlink((path.filename().string() + ".fifo").c_str(), path.c_str()) == 0;
       },
       "link", pipePhrase},
  };
}

TEST(ResultPlace, NothingButAFileIsReplacedByAWholeResult) {
  for (const Place& place : placesThatAreNoFile()) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(place.what) + (named ? ", named temporary" : ""));
      const TemporaryFolder folder;
      if (!place.make(folder.pathOf("結果.dat"))) {
        std::cout << "not made here (needs root for a device): " << place.what << "\n";
        continue;
      }
      const std::vector<std::string> before = folder.entries();
      const std::string message = cannotWrite("結果.dat", place.reason);
      expectToolError(
          [&] {
            if (named) {
              replaceFileAtomicallyThroughNamedTemporary(folder.pathOf("結果.dat"), writeText);
            } else {
              replaceFileAtomically(folder.pathOf("結果.dat"), writeText);
            }
          },
          ExitStatus::cannotWrite, message);
      EXPECT_EQ(entryKind(folder.pathOf("結果.dat")), place.kind);
      EXPECT_EQ(folder.entries(), before);
    }
  }
}

// Another program puts a FIFO in the result's place while the result is
// written: it is not replaced either.
TEST(ResultPlace, WhatTakesTheResultsPlaceWhileItIsWrittenIsKept) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("earlier"));
  setReplaceMomentHook([&](ReplaceMoment moment) {
    if (moment == ReplaceMoment::beforePublishing) {
      fs::remove(folder.pathOf("結果.dat"));
      ASSERT_EQ(mkfifo(folder.pathOf("結果.dat").c_str(), 0644), 0);
    }
  });
  expectToolError([&] { replaceFileAtomically(folder.pathOf("結果.dat"), writeText); }, ExitStatus::cannotWrite,
                  cannotWrite("結果.dat", pipePhrase));
  setReplaceMomentHook({});
  EXPECT_EQ(entryKind(folder.pathOf("結果.dat")), "fifo");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

TEST(TextResult, IsWrittenThroughToAFifoOrALinkToOne) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "the FIFO itself");
    const TemporaryFolder folder;
    FifoReader reader(folder.pathOf("読み手"));
    if (throughLink) {
      fs::create_symlink(hostPath("読み手"), folder.pathOf("出力.json"));
    }
    const std::string name = throughLink ? "出力.json" : "読み手";
    const std::vector<std::string> before = folder.entries();
    writeTextResult(folder.pathOf(name), writeText);
    EXPECT_EQ(reader.finish(), std::string(text.begin(), text.end()));
    EXPECT_EQ(entryKind(folder.pathOf("読み手")), "fifo");
    EXPECT_EQ(entryKind(folder.pathOf(name)), throughLink ? "link" : "fifo");
    EXPECT_EQ(folder.entries(), before);
  }
}

TEST(TextResult, IsWrittenThroughToADeviceAndItsFailureTold) {
  const TemporaryFolder folder;
  if (!fixtures::makeDeviceNode(folder.pathOf("null"), fixtures::memoryDevices, fixtures::nullDevice) ||
      !fixtures::makeDeviceNode(folder.pathOf("full"), fixtures::memoryDevices, fixtures::fullDevice)) {
    GTEST_SKIP() << "no device nodes here (needs root, on a file system that allows them)";
  }
  writeTextResult(folder.pathOf("null"), writeText);
  expectToolError([&] { writeTextResult(folder.pathOf("full"), writeText); }, ExitStatus::cannotWrite,
                  cannotWrite("full", "ディスクの空き容量が足りません"));
  EXPECT_EQ(entryKind(folder.pathOf("null")), "device");
  EXPECT_EQ(entryKind(folder.pathOf("full")), "device");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"full", "null"}));
}

// The FIFO's reader goes after it is opened for the result, before anything
// is written.
TEST(TextResult, AFifoWhoseReaderHasGoneIsAFailureToWrite) {
  ignoreOutputSignals();
  const TemporaryFolder folder;
  ASSERT_EQ(mkfifo(folder.pathOf("読み手").c_str(), 0644), 0);
  const int reader = open(folder.pathOf("読み手").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  expectToolError(
      [&] {
        writeTextResult(folder.pathOf("読み手"), [&](const ByteSink& write) {
          close(reader);
          write(text);
        });
      },
      ExitStatus::cannotWrite, cannotWrite("読み手", "パイプの読み出し側が閉じられました"));
  EXPECT_EQ(entryKind(folder.pathOf("読み手")), "fifo");
}

// A link to a file is a result's name as any other: replaced by a file of
// its own, the file it reached kept.
TEST(TextResult, ALinkToAFileIsReplacedAsAWholeResultIs) {
  const TemporaryFolder folder;
  folder.write("対象.json", bytesOf("the user's file"));
  fs::create_symlink(hostPath("対象.json"), folder.pathOf("出力.json"));
  writeTextResult(folder.pathOf("出力.json"), writeText);
  EXPECT_EQ(entryKind(folder.pathOf("出力.json")), "file");
  EXPECT_EQ(folder.read("出力.json"), text);
  EXPECT_EQ(folder.read("対象.json"), bytesOf("the user's file"));
}

#ifdef __linux__
// /proc/self/fd/<n> of a file that the process holds open: its folder takes
// no new file, and the message says so rather than that something is
// missing.
TEST(ResultPlace, AFolderOfDescriptorsIsToldAsOneThatTakesNoNewFile) {
  const TemporaryFolder folder;
  folder.write("開いたまま.dat", bytesOf("kept"));
  const int descriptor = open(folder.pathOf("開いたまま.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  const std::string name = std::to_string(descriptor);
  for (const bool asText : {false, true}) {
    expectToolError(
        [&] {
          const fs::path path = "/proc/self/fd/" + name;
          if (asText) {
            writeTextResult(path, writeText);
          } else {
            replaceFileAtomically(path, writeText);
          }
        },
        ExitStatus::cannotWrite, cannotWrite(name, "このフォルダーには新しいファイルを作れません"));
  }
  close(descriptor);
  EXPECT_EQ(folder.read("開いたまま.dat"), bytesOf("kept"));
}
#endif

}  // namespace
}  // namespace stagegen
#endif
