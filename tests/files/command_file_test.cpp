#include "files/command_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/tool_error.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

// The host names a missing file by its last component; a file of the command
// line is named as the user gave it, and the failure keeps its kind, which
// the advice of a tool's own window goes by.
TEST(CommandFile, AMissingInputIsNamedAsGivenAndKeepsItsKind) {
  const TemporaryFolder folder;
  const CommandFile file((folder.path() / "sub" / "none.cha").generic_string());
  try {
    static_cast<void>(mapCommandInput(file));
    FAIL() << "no failure";
  } catch (const ToolError& error) {
    EXPECT_EQ(std::string(error.what()), file.name + ": 入力ファイルが見つかりません。");
    EXPECT_EQ(error.status(), ExitStatus::missingInput);
    EXPECT_EQ(error.kind(), ErrorKind::missingFile);
  }
}

}  // namespace
}  // namespace stagegen
