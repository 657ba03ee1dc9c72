// File-system faults met by the real programs, each run in a complete example
// game folder: whatever goes wrong around the result file, a tool ends with
// one clear message and a non-zero status, and leaves the folder exactly as it
// was (no half-written result, no temporary file, an earlier result
// unchanged).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "example_game.hpp"
#include "files/host_file.hpp"
#include "palette/palette_files.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"
#include "support/tool_programs.hpp"
#include "worldmap/world_map_generator.hpp"

#ifdef __linux__
#include <sys/mount.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "support/special_files.hpp"
#endif

namespace stagegen {
namespace {

using fixtures::ProgramResult;
using fixtures::redirectedOutputOf;
using fixtures::runProgram;
using fixtures::TemporaryFolder;

// A program and the files it reads.
struct Tool : fixtures::ToolProgram {
  std::vector<std::string> inputs;
};

// Test names show a tool by its name, in the letters a test name may hold.
std::string testNameOf(const Tool& tool) {
  std::string name = tool.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

void PrintTo(const Tool& tool, std::ostream* stream) { *stream << testNameOf(tool); }

std::vector<std::string> paletteInputs() {
  namespace files = palette_files;
  return {std::string(files::templateStage),  std::string(files::defaultCharacter), std::string(files::stageCharacter),
          std::string(files::stageInfoTable), std::string(files::firstPageFlow),    std::string(files::nextWorldFlow),
          std::string(files::nextPageFlow),   std::string(files::previousPageFlow)};
}

const Tool tools[] = {
    {fixtures::palettegen, paletteInputs()},
    {fixtures::palettegenOni, paletteInputs()},
    {fixtures::worldmapgen,
     {std::string(templateWorldMapFileName), std::string(stageEventFileName), std::string(stageInfoFileName)}},
};

// Everything in a folder: each entry's name and its bytes ("<folder>" for a
// folder, "<link to <target>>" for a link, "<other>" for what is none of
// them nor a file: a device, a FIFO).
using FolderContents = std::map<std::string, std::string>;

FolderContents contentsOf(const std::filesystem::path& folder) {
  FolderContents contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string& bytes = contents[displayName(entry.path())];
    if (entry.is_symlink()) {
      bytes = "<link to " + displayName(std::filesystem::read_symlink(entry.path())) + ">";
    } else if (entry.is_directory()) {
      bytes = "<folder>";
    } else if (entry.is_regular_file()) {
      const ByteBuffer file = readInputFile(entry.path());
      bytes.assign(file.begin(), file.end());
    } else {
      bytes = "<other>";
    }
  }
  return contents;
}

const ByteBuffer earlierResult = fixtures::bytesOf("the result of an earlier run");

// The example game's inputs and an earlier result in `folder`.
void writeGameFolder(const TemporaryFolder& folder, const Tool& tool) {
  example::writeExampleGameFolder(folder.path());
  folder.write(tool.result, earlierResult);
}

std::string cannotWriteMessage(const Tool& tool, const std::string& reason) {
  return redirectedOutputOf(tool.result + ": 結果ファイルを書き込めません（" + reason + "）。\n");
}

// Runs the tool in `folder` and expects it to fail with `message` (the whole
// of standard error) and `status`, leaving the folder exactly as it was.
void expectFailureThatChangesNothing(const Tool& tool, const std::filesystem::path& folder, int status,
                                     const std::string& message, const std::string& what) {
  const FolderContents before = contentsOf(folder);
  const ProgramResult run = runProgram(tool.program, folder);
  EXPECT_EQ(run.exitStatus, status) << what << ": " << run.standardError;
  EXPECT_EQ(run.standardError, message) << what;
  EXPECT_EQ(contentsOf(folder), before) << what;
}

#ifdef __linux__
// A small tmpfs mounted on a fresh folder while the object lives. Mounting
// needs privileges; `mounted()` says whether it worked.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t size)
      : options_("size=" + std::to_string(size)),
        mounted_(mount("stagegen-test", folder_.path().c_str(), "tmpfs", 0, options_.c_str()) == 0) {}
  ~SmallFileSystem() {
    if (mounted_) {
      umount2(folder_.path().c_str(), MNT_DETACH);
    }
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const noexcept { return mounted_; }
  const TemporaryFolder& folder() const noexcept { return folder_; }

  bool makeReadOnly() {
    return mount("stagegen-test", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
  }

  // Fills the file system with a file of its own, to the last byte.
  void fill() const {
    std::FILE* const filler = std::fopen(folder_.pathOf("filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> chunk(4096, 'f');
    while (std::fwrite(chunk.data(), 1, chunk.size(), filler) == chunk.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }

 private:
  TemporaryFolder folder_;
  std::string options_;
  bool mounted_;
};
#else
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t /*size*/) {}
  bool mounted() const noexcept { return false; }
  const TemporaryFolder& folder() const noexcept { return folder_; }
  bool makeReadOnly() { return false; }
  void fill() const {}

 private:
  TemporaryFolder folder_;
};
#endif

// Large enough for the example game, its results and an earlier result.
constexpr std::size_t smallFileSystemSize = 2 * 1024 * 1024;

// Whether a folder without write permission refuses new files to this
// process; not so for a privileged user, nor where the host ignores the
// permission bits.
bool permissionsBind() {
  const TemporaryFolder probe;
  const std::filesystem::path locked = probe.pathOf("locked");
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool created = std::ofstream(locked / "probe").is_open();
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  return !created;
}

class ToolFaults : public ::testing::TestWithParam<Tool> {};

TEST_P(ToolFaults, TheExampleGameRunsThroughSoThatEveryFaultBelowIsMetAtTheResult) {
  const Tool& tool = GetParam();
  const TemporaryFolder folder;
  writeGameFolder(folder, tool);
  const ProgramResult run = runProgram(tool.program, folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_NE(folder.read(tool.result), earlierResult);
}

TEST_P(ToolFaults, AResultPathTakenByAFolderIsReported) {
  const Tool& tool = GetParam();
  const TemporaryFolder folder;
  example::writeExampleGameFolder(folder.path());
  std::filesystem::create_directory(folder.pathOf(tool.result));
  folder.write(tool.result + "/kept", fixtures::bytesOf("a file of the user's"));
  expectFailureThatChangesNothing(tool, folder.path(), 73, cannotWriteMessage(tool, "同じ名前のフォルダーがあります"),
                                  "result path taken by a folder");
}

TEST_P(ToolFaults, AnInputThatIsAFolderIsReported) {
  const Tool& tool = GetParam();
  for (const std::string& input : tool.inputs) {
    const TemporaryFolder folder;
    writeGameFolder(folder, tool);
    std::filesystem::remove(folder.pathOf(input));
    std::filesystem::create_directory(folder.pathOf(input));
    expectFailureThatChangesNothing(
        tool, folder.path(), 66,
        redirectedOutputOf(input + ": 入力ファイルを読み込めません（ファイルではなくフォルダーです）。\n"), input);
  }
}

TEST_P(ToolFaults, AMalformedInputLeavesTheEarlierResultAsItWas) {
  const Tool& tool = GetParam();
  const TemporaryFolder folder;
  writeGameFolder(folder, tool);
  ByteBuffer truncated = folder.read(tool.inputs.front());
  truncated.resize(truncated.size() / 2);
  folder.write(tool.inputs.front(), truncated);

  const FolderContents before = contentsOf(folder.path());
  const ProgramResult run = runProgram(tool.program, folder.path());
  EXPECT_EQ(run.exitStatus, 65) << run.standardError;
  EXPECT_EQ(run.standardError.rfind(redirectedOutputOf(tool.inputs.front() + ": "), 0), 0U) << run.standardError;
  EXPECT_EQ(contentsOf(folder.path()), before);
}

TEST_P(ToolFaults, AnEarlierResultIsReplacedWhole) {
  const Tool& tool = GetParam();
  const TemporaryFolder fresh;
  example::writeExampleGameFolder(fresh.path());
  ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0);

  // An earlier result longer than the new one.
  const TemporaryFolder folder;
  example::writeExampleGameFolder(folder.path());
  folder.write(tool.result, ByteBuffer(fresh.read(tool.result).size() * 3, 0xEE));
  const ProgramResult run = runProgram(tool.program, folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(contentsOf(folder.path()), contentsOf(fresh.path()));
}

TEST_P(ToolFaults, AResultFolderWithoutWritePermissionIsReported) {
  if (!permissionsBind()) {
    GTEST_SKIP() << "folder permissions do not bind this process (a privileged user, or a host that ignores them)";
  }
  const Tool& tool = GetParam();
  const TemporaryFolder folder;
  writeGameFolder(folder, tool);
  namespace fs = std::filesystem;
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  expectFailureThatChangesNothing(tool, folder.path(), 73, cannotWriteMessage(tool, "アクセスが拒否されました"),
                                  "result folder without write permission");
  fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST_P(ToolFaults, AReadOnlyFileSystemIsReported) {
  const Tool& tool = GetParam();
  SmallFileSystem fileSystem(smallFileSystemSize);
  if (!fileSystem.mounted()) {
    GTEST_SKIP() << "cannot mount a file system here (needs Linux and the privilege to mount)";
  }
  writeGameFolder(fileSystem.folder(), tool);
  ASSERT_TRUE(fileSystem.makeReadOnly());
  expectFailureThatChangesNothing(tool, fileSystem.folder().path(), 73,
                                  cannotWriteMessage(tool, "読み取り専用の場所です"), "read-only file system");
}

TEST_P(ToolFaults, AFullDiskIsReportedAndLeavesNoPartOfTheResult) {
  const Tool& tool = GetParam();
  SmallFileSystem fileSystem(smallFileSystemSize);
  if (!fileSystem.mounted()) {
    GTEST_SKIP() << "cannot mount a small file system here (needs Linux and the privilege to mount)";
  }
  writeGameFolder(fileSystem.folder(), tool);
  fileSystem.fill();
  expectFailureThatChangesNothing(tool, fileSystem.folder().path(), 73,
                                  cannotWriteMessage(tool, "ディスクの空き容量が足りません"), "full disk");
}

#ifndef _WIN32
// A device or a FIFO named as the result (or reached by a link of that
// name) is never replaced by a file.
TEST_P(ToolFaults, AResultPlaceThatIsNoFileIsKept) {
  const Tool& tool = GetParam();
  struct Place {
    const char* what;
    bool (*make)(const TemporaryFolder& folder, const std::string& result);
    std::string reason;
  };
  const Place places[] = {
      {"a FIFO",
       [](const TemporaryFolder& folder, const std::string& result) {
         return mkfifo(folder.pathOf(result).c_str(), 0644) == 0;
       },
       "ファイルではなく、名前付きパイプです"},
      {"a link to a FIFO",
       [](const TemporaryFolder& folder, const std::string& result) {
         return mkfifo(folder.pathOf("fifo").c_str(), 0644) == 0 && symlink("fifo", folder.pathOf(result).c_str()) == 0;
       },
       "ファイルではなく、名前付きパイプです"},
      {"a device",
       [](const TemporaryFolder& folder, const std::string& result) {
         return fixtures::makeDeviceNode(folder.pathOf(result), fixtures::memoryDevices, fixtures::nullDevice);
       },
       "ファイルではなく、デバイスです"},
  };
  for (const Place& place : places) {
    const TemporaryFolder folder;
    example::writeExampleGameFolder(folder.path());
    if (!place.make(folder, tool.result)) {
      std::cout << "not made here (needs root for a device): " << place.what << "\n";
      continue;
    }
    expectFailureThatChangesNothing(tool, folder.path(), 73, cannotWriteMessage(tool, place.reason), place.what);
  }
}

// Past the file size limit (ulimit -f) a write fails instead of ending the
// run by SIGXFSZ: the result is one that cannot be written.
TEST_P(ToolFaults, AResultOverTheFileSizeLimitLeavesTheEarlierOne) {
  const Tool& tool = GetParam();
  const TemporaryFolder fresh;
  example::writeExampleGameFolder(fresh.path());
  ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0);
  const TemporaryFolder folder;
  writeGameFolder(folder, tool);
  const FolderContents before = contentsOf(folder.path());
  fixtures::ProgramStart limited;
  limited.fileSizeLimit = fresh.read(tool.result).size() / 2;
  const ProgramResult run = fixtures::runProgramAs(limited, tool.program, folder.path());
  EXPECT_EQ(run.exitStatus, 73) << run.standardError;
  EXPECT_EQ(run.standardError, cannotWriteMessage(tool, "ファイルが大きすぎます"));
  EXPECT_EQ(contentsOf(folder.path()), before);
}

// A standard stream whose reader has gone takes nothing more, as one closed
// before the run: the run ends as it would have, and no SIGPIPE ends it.
// The help and the version are what was asked for: 73 when they cannot be
// written.
TEST_P(ToolFaults, AStandardStreamWhoseReaderHasGoneChangesNoStatus) {
  const Tool& tool = GetParam();
  const TemporaryFolder fresh;
  example::writeExampleGameFolder(fresh.path());
  ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0);
  fixtures::ProgramStart broken;
  broken.brokenPipes = {1, 2};

  const TemporaryFolder folder;
  writeGameFolder(folder, tool);
  EXPECT_EQ(fixtures::runProgramAs(broken, tool.program, folder.path()).exitStatus, 0);
  EXPECT_EQ(contentsOf(folder.path()), contentsOf(fresh.path()));

  std::filesystem::remove(folder.pathOf(tool.inputs.front()));
  EXPECT_EQ(fixtures::runProgramAs(broken, tool.program, folder.path()).exitStatus, 66);

  broken.brokenPipes = {1};
  for (const char* argument : {"--help", "--version"}) {
    const ProgramResult answer = fixtures::runProgramAs(broken, tool.program, folder.path(), {argument});
    EXPECT_EQ(answer.exitStatus, 73) << argument;
    EXPECT_EQ(answer.standardError, "標準出力に書き込めません。\n") << argument;
  }
}
#endif

// Started with a standard stream closed, a tool must not let the first file
// it opens take the stream's place: what it writes there (its notices, its
// messages) would go into that file.
TEST_P(ToolFaults, AClosedStandardStreamNeverBecomesAFile) {
  const Tool& tool = GetParam();
  const TemporaryFolder fresh;
  example::writeExampleGameFolder(fresh.path());
  ASSERT_EQ(runProgram(tool.program, fresh.path()).exitStatus, 0);
  for (const int stream : {0, 1, 2}) {
    SCOPED_TRACE("stream " + std::to_string(stream) + " closed");
    const TemporaryFolder folder;
    writeGameFolder(folder, tool);
    const ProgramResult run = fixtures::runProgramWithClosedStreams({stream}, tool.program, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(contentsOf(folder.path()), contentsOf(fresh.path()));

    // A failing run, its message going nowhere.
    std::filesystem::remove(folder.pathOf(tool.inputs.front()));
    folder.write(tool.result, earlierResult);
    const FolderContents before = contentsOf(folder.path());
    EXPECT_EQ(fixtures::runProgramWithClosedStreams({stream}, tool.program, folder.path()).exitStatus, 66);
    EXPECT_EQ(contentsOf(folder.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolFaults, ::testing::ValuesIn(tools),
                         [](const ::testing::TestParamInfo<Tool>& tool) { return testNameOf(tool.param); });

}  // namespace
}  // namespace stagegen
