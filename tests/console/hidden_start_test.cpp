#include <gtest/gtest.h>

#include <string>

#include "files/host_file.hpp"
#include "support/temporary_folder.hpp"
#include "support/tool_programs.hpp"

namespace stagegen {
namespace {

using fixtures::runProgram;
using fixtures::TemporaryFolder;

// A scheduled task, PowerShell's Start-Process -WindowStyle Hidden or a
// script's CreateNoWindow start a tool with a console that nobody sees: the
// tool must end by itself, whatever happens, rather than wait for a key.
TEST(HiddenStart, AToolStartedWithoutAWindowEndsByItself) {
#ifdef _WIN32
  for (const fixtures::ToolProgram& tool : {fixtures::palettegen, fixtures::palettegenOni, fixtures::worldmapgen}) {
    // An empty folder: the run fails for want of its template.
    const TemporaryFolder folder;
    const std::u8string program = std::filesystem::absolute(tool.program).u8string();
    const auto result = runProgram(HIDDEN_START, folder.path(), {"30", std::string(program.begin(), program.end())});
    EXPECT_EQ(result.exitStatus, 66) << tool.name;
    EXPECT_TRUE(folder.entries().empty()) << tool.name;
  }
#else
  GTEST_SKIP() << "a start without a window is a Windows start";
#endif
}

}  // namespace
}  // namespace stagegen
