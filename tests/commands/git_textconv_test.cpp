#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chara/character.hpp"
#include "codec/record_file.hpp"
#include "files/host_file.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

#ifndef _WIN32
// Runs a shell command in `folder`; its standard output.
std::string outputOf(const std::filesystem::path& folder, const std::string& command) {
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
  stage.stageText = {static_cast<std::int32_t>(name.size() + 1), name + std::string(1, '\0')};
  return writeRecordFile(stage);
}

// A repository of its own with the README's setting.
void setUpRepository(const TemporaryFolder& folder) {
  const std::filesystem::path stagedoc = std::filesystem::absolute(STAGEDOC);
  outputOf(folder.path(), "git init -q . && git config user.name Tester && git config user.email t@example.com");
  outputOf(folder.path(), "git config diff.stagedoc.textconv '\"" + stagedoc.string() + "\" textconv'");
  outputOf(folder.path(), "git config diff.stagedoc.xfuncname '^ *\"name\": (.*[^,]),?$'");
  folder.write(".gitattributes", fixtures::bytesOf("*.stg4_1010 diff=stagedoc\n*.cha diff=stagedoc\n"
                                                   "*.flw diff=stagedoc\n*.dat diff=stagedoc\n"));
}

bool gitIsInstalled() { return std::system("git --version > /dev/null 2>&1") == 0; }

// The README's setting, in a repository of its own, with the real git.
TEST(GitTextconvTest, GitShowsAChangedStageNameAsAChangedLine) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  setUpRepository(folder);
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

ByteBuffer characterWithFlows(const std::string& name, std::int32_t lastFlowWord) {
  Character character;
  character.name = name;
  character.flows.resize(3);
  character.flows[2].wordA = lastFlowWord;
  return writeRecordFile(character);
}

// A hunk inside a character is headed by the character's name.
TEST(GitTextconvTest, AHunkHeaderNamesTheCharacter) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  setUpRepository(folder);
  folder.write("boss.cha", characterWithFlows("Boss", 1));
  outputOf(folder.path(), "git add -A && git commit -q -m first");
  folder.write("boss.cha", characterWithFlows("Boss", 2));
  const std::string diff = outputOf(folder.path(), "git diff");
  EXPECT_NE(diff.find(" @@ \"Boss\"\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("\n-      \"wordA\": 1,\n+      \"wordA\": 2,\n"), std::string::npos) << diff;
}

// One damaged file stops none of git's diffs: they show what reads of it,
// the message and the rest of its bytes.
TEST(GitTextconvTest, ADamagedCommittedFileStopsNoDiff) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  setUpRepository(folder);
  const ByteBuffer whole = characterWithFlows("Boss", 1);
  folder.write("boss.cha", whole);
  folder.write("other.cha", characterWithFlows("Other", 1));
  outputOf(folder.path(), "git add -A && git commit -q -m first");
  ByteBuffer damaged = whole;
  damaged.resize(damaged.size() - 5);
  folder.write("boss.cha", damaged);
  folder.write("other.cha", characterWithFlows("Other", 7));
  outputOf(folder.path(), "git commit -q -a -m damaged");

  for (const char* command : {"git diff HEAD~1", "git show", "git log -p"}) {
    const std::string output = outputOf(folder.path(), command);
    EXPECT_EQ(output.find("fatal"), std::string::npos) << command << "\n" << output;
    EXPECT_NE(output.find("+      \"wordA\": 7,\n"), std::string::npos) << command << "\n" << output;
    EXPECT_NE(output.find("+  \"wordJ\": 0\n+"), std::string::npos) << command << "\n" << output;
    EXPECT_NE(output.find("boss.cha: 先頭から 156 バイトの位置: フローの件数 3 は"), std::string::npos)
        << command << "\n"
        << output;
    EXPECT_NE(output.find("+(先頭から 156 バイトの位置からの 97 バイト、16 進数)\n+0000009C: 00 00"), std::string::npos)
        << command << "\n"
        << output;
  }
}
#endif

}  // namespace
}  // namespace stagegen
