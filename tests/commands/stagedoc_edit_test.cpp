/*
 * Runs the stagedoc program on small character files and checks what its set, patch, dump and
 * build commands write, print and return. Expected files come from characterBytes, so an edit
 * counts as right only if the result equals, byte for byte, a file built with the new values.
 * Refused edits must leave the folder as it was. The last test goes through a POSIX shell for its
 * pipes and redirections and is therefore left out on Windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "stagedoc_runner.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::characterBytes;
using fixtures::redirectedOutputOf;
using fixtures::runStagedoc;
using fixtures::TemporaryFolder;
using fixtures::textOf;

TEST(StagedocEdit, SetAndPatchChangeTheFileAndDumpPathShowsWhatTheyChanged) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A", 2));
  // A value without quotes, which a Windows command line would take apart.
  const auto set = runStagedoc({"set", "a.cha", "/byteA", "7"}, folder.path());
  ASSERT_EQ(set.exitStatus, 0) << set.standardError;
  EXPECT_EQ(set.standardOutput + set.standardError, "");
  EXPECT_EQ(folder.read("a.cha"), characterBytes("A", 2, 7));
  const auto shown = runStagedoc({"dump", "--path", "/byteA", "a.cha"}, folder.path());
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown.standardOutput, "7\n");
  const auto name = runStagedoc({"dump", "--path", "/name", "a.cha"}, folder.path());
  EXPECT_EQ(name.standardOutput, "\"A\"\n");
  // The two operations apply to the file as set left it, so the 7 in byteA has to survive into the
  // result, characterBytes("C", 1, 7).
  folder.write("p.json", fixtures::bytesOf(R"([{"op": "remove", "path": "/flows/1"},
                                               {"op": "replace", "path": "/name", "value": "C"}])"));
  const auto patched = runStagedoc({"patch", "a.cha", "p.json"}, folder.path());
  ASSERT_EQ(patched.exitStatus, 0) << patched.standardError;
  EXPECT_EQ(folder.read("a.cha"), characterBytes("C", 1, 7));
  // Besides the inputs nothing may remain, such as a temporary from writing the file.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.cha", "p.json"}));
  // The value at a pointer goes to -o as the dump does.
  ASSERT_EQ(runStagedoc({"dump", "--path", "/flows", "a.cha", "-o", "flows.json"}, folder.path()).exitStatus, 0);
  EXPECT_EQ(textOf(folder.read("flows.json")).substr(0, 8), "[\n  {\n  ");
}

struct RefusedEdit {
  std::vector<std::string> arguments;
  int status;
  // The whole error output is expected to be this text and a line break.
  std::string message;
};

// A refused edit writes nothing: the file keeps every byte and no temporary
// stays beside it.
TEST(StagedocEdit, ARefusedEditLeavesTheFileAsItWas) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  // The first operation would succeed alone, but the file has just one flow, so the second finds
  // no /flows/1. Since the name must stay "A", a patch takes effect completely or not at all. The
  // message ends with /1, the index of the failing operation.
  folder.write("p.json", fixtures::bytesOf(R"([{"op": "replace", "path": "/name", "value": "C"},
                                               {"op": "remove", "path": "/flows/1"}])"));
  folder.write("bad.json", fixtures::bytesOf(R"([{"op": "replace", "path": "/name", "value": "C"},)"));
  const std::vector<std::string> entries = folder.entries();
  // Status 65 stands for input that cannot be accepted, 66 for an input file that does not exist.
  // An unquoted B fails as JSON, while -7 is valid JSON, is not mistaken for an option, and fails
  // only because a name must be text.
  const std::vector<RefusedEdit> cases = {
      {{"set", "a.cha", "/byteA", "256"}, 65, "a.cha: /byteA: 0 から 255 までの整数でなければなりませんが、256 です"},
      {{"set", "a.cha", "/flows/1/wordA", "1"},
       65,
       "a.cha: /flows/1/wordA: この場所はありません。いちばん近くにあるのは /flows (要素 1 個) です"},
      {{"set", "a.cha", "/name", "B"},
       65,
       "a.cha に書く値:1:1: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
      {{"set", "a.cha", "/name", "-7"},
       65,
       "a.cha: /name: 文字列か {\"sjis\": \"<16 進数>\"} でなければなりませんが、-7 です"},
      {{"patch", "a.cha", "p.json"},
       65,
       "a.cha: /flows/1: この場所はありません。いちばん近くにあるのは /flows (要素 1 個) です (p.json の /1)"},
      {{"patch", "a.cha", "ない.json"}, 66, "ない.json: 入力ファイルが見つかりません。"},
      {{"dump", "--path", "/flows/0/nam", "a.cha"},
       65,
       "a.cha: /flows/0/nam: この場所はありません。いちばん近くにあるのは /flows/0 です"},
  };
  for (const RefusedEdit& edit : cases) {
    const auto result = runStagedoc(edit.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, edit.status) << edit.message;
    EXPECT_EQ(result.standardError, redirectedOutputOf(edit.message + "\n"));
    EXPECT_EQ(result.standardOutput, "");
    // The cases share one file, so each relies on the one before having left it unchanged.
    EXPECT_EQ(folder.read("a.cha"), characterBytes("A")) << edit.message;
    EXPECT_EQ(folder.entries(), entries) << edit.message;
  }
  const auto syntax = runStagedoc({"patch", "a.cha", "bad.json"}, folder.path());
  EXPECT_EQ(syntax.exitStatus, 65);
  EXPECT_EQ(syntax.standardError.rfind(redirectedOutputOf("bad.json:1:"), 0), 0U) << syntax.standardError;
  EXPECT_EQ(folder.read("a.cha"), characterBytes("A"));
}

// A damaged file is refused as dump refuses it, wherever the damage is:
// the whole file is read before anything is shown or written.
TEST(StagedocEdit, ADamagedFileIsRefusedAsDumpRefusesIt) {
  const TemporaryFolder folder;
  ByteBuffer truncated = characterBytes("A", 2);
  truncated.resize(truncated.size() - 3);
  folder.write("a.cha", truncated);
  // The message of a plain dump serves as the reference, so the test does not depend on its
  // wording.
  const auto dumped = runStagedoc({"dump", "a.cha"}, folder.path());
  ASSERT_EQ(dumped.exitStatus, 65);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"dump", "--path", "/name", "a.cha"}, {"set", "a.cha", "/byteA", "1"}}) {
    const auto result = runStagedoc(arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 65) << arguments[0];
    EXPECT_EQ(result.standardError, dumped.standardError) << arguments[0];
    EXPECT_EQ(result.standardOutput, "") << arguments[0];
    EXPECT_EQ(folder.read("a.cha"), truncated) << arguments[0];
  }
}

#ifndef _WIN32
// In a pipeline the shell reports the status of the last command, so stagedoc has to come last for
// its status to be the one returned. A shell that did not exit normally gives -1, which matches no
// expected status.
int shellStatus(const TemporaryFolder& folder, const std::string& line) {
  const std::string command = "cd '" + folder.path().string() + "' && " + line;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "-" is standard input for build, set and patch, and standard output for
// dump -o, never a file of that name.
TEST(StagedocEdit, ADashIsAStandardStream) {
  const TemporaryFolder folder;
  const std::string stagedoc = "'" + std::string(STAGEDOC) + "'";
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(shellStatus(folder, stagedoc + " dump a.cha -o - > a.json"), 0);
  EXPECT_FALSE(folder.exists("-"));
  EXPECT_EQ(textOf(folder.read("a.json")), runStagedoc({"dump", "a.cha"}, folder.path()).standardOutput);
  ASSERT_EQ(shellStatus(folder, stagedoc + " build - b.cha < a.json"), 0);
  EXPECT_EQ(folder.read("b.cha"), characterBytes("A"));
  // The inner double quotes are part of the JSON: the value read from standard input must be a
  // JSON string, not a bare B.
  ASSERT_EQ(shellStatus(folder, "printf '\"B\"' | " + stagedoc + " set b.cha /name -"), 0);
  EXPECT_EQ(folder.read("b.cha"), characterBytes("B"));
  // Joins the patch from three pieces: its opening, the first flow as dumped, and its closing
  // brackets. The path /flows/- appends to the list, so b.cha grows from one flow to two.
  ASSERT_EQ(shellStatus(folder, "printf '[{\"op\":\"add\",\"path\":\"/flows/-\",\"value\":' > p.json && " + stagedoc +
                                    " dump --path /flows/0 b.cha >> p.json && printf '}]' >> p.json"),
            0);
  ASSERT_EQ(shellStatus(folder, stagedoc + " patch b.cha - < p.json"), 0);
  EXPECT_EQ(folder.read("b.cha"), characterBytes("B", 2));
  // A JSON from standard input is named so in messages.
  EXPECT_EQ(shellStatus(folder, "printf '{\"format\": \"flow\"}' | " + stagedoc + " build - c.flw 2> e.txt"), 65);
  EXPECT_EQ(textOf(folder.read("e.txt")).rfind("標準入力:1:1: /: キー \"wordA\" がありません\n", 0), 0U);
  // A build that fails must not leave an output file behind.
  EXPECT_FALSE(folder.exists("c.flw"));
}
#endif

}  // namespace
}  // namespace stagegen
