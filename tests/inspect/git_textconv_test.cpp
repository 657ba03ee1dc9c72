/*
 * Checks that git, told to use stagedoc's dump as its textconv, shows a change inside a binary
 * stage file as changed lines of text. The test commits one stage to a throwaway repository,
 * writes another over it and searches what diff and log print. The commands are written for a
 * POSIX shell, so the code is left out on Windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "codec/record_file.hpp"
#include "host/host_file.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

#ifndef _WIN32
// Runs a shell command in `folder`; its standard output.
std::string outputOf(const std::filesystem::path& folder, const std::string& command) {
  // The capture file lies beside the repository, not in it, so that git add -A cannot commit it.
  const std::filesystem::path output = folder / ".." / (folder.filename().string() + ".out");
  const std::string line = "cd '" + folder.string() + "' && " + command + " > '" + output.string() + "' 2>&1";
  const int status = std::system(line.c_str());
  const ByteBuffer bytes = readInputFile(output);
  std::filesystem::remove(output);
  EXPECT_EQ(status, 0) << command << "\n" << std::string(bytes.begin(), bytes.end());
  return std::string(bytes.begin(), bytes.end());
}

ByteBuffer stageNamed(const std::string& name) {
  Stage stage;
  // The count takes in the closing zero byte, so Forest gives 7. Castle is as long, which leaves
  // the text itself as the one difference.
  stage.stageText = {static_cast<std::int32_t>(name.size() + 1), name + std::string(1, '\0')};
  return writeRecordFile(stage);
}

// The README's setting, in a repository of its own, with the real git.
TEST(GitTextconvTest, GitShowsAChangedStageNameAsAChangedLine) {
  if (std::system("git --version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  // Absolute, because the commands run after a cd into the repository, where a relative path would
  // lead elsewhere.
  const std::filesystem::path stagedoc = std::filesystem::absolute(STAGEDOC);
  outputOf(folder.path(), "git init -q . && git config user.name Tester && git config user.email t@example.com");
  // The inner double quotes keep a path with spaces one word when git runs the command with a file
  // name added.
  outputOf(folder.path(), "git config diff.stagedoc.textconv '\"" + stagedoc.string() + "\" dump'");
  folder.write(".gitattributes", fixtures::bytesOf("*.stg4_1010 diff=stagedoc\n*.cha diff=stagedoc\n"
                                                   "*.flw diff=stagedoc\n*.dat diff=stagedoc\n"));
  folder.write("Quilldor-1(生成用).stg4_1010", stageNamed("Forest"));
  outputOf(folder.path(), "git add -A && git commit -q -m first");
  folder.write("Quilldor-1(生成用).stg4_1010", stageNamed("Castle"));

  const std::string diff = outputOf(folder.path(), "git diff");
  EXPECT_NE(diff.find("\n-  \"stageText\": \"Forest\\u0000\",\n+  \"stageText\": \"Castle\\u0000\",\n"),
            std::string::npos)
      << diff;
  EXPECT_EQ(diff.find("Binary files"), std::string::npos);

  outputOf(folder.path(), "git commit -q -a -m second");
  const std::string log = outputOf(folder.path(), "git log -p");
  EXPECT_NE(log.find("+  \"stageText\": \"Castle\\u0000\",\n"), std::string::npos) << log;
}
#endif

}  // namespace
}  // namespace stagegen
