/*
 * Checks reading and replacing files on disk, each test in a TemporaryFolder of its own. Failures
 * surface as ToolError, whose status tells missing input from a failed write and whose message
 * begins with the file's name. Listing the folder afterwards shows whether a replacement left a
 * temporary file behind.
 */
#include "common/host_file.hpp"

#include <gtest/gtest.h>

#include "common/tool_error.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using testing::bytesOf;
using testing::TemporaryFolder;

TEST(HostFile, JapaneseNamesAreReadAndWritten) {
  const TemporaryFolder folder;
  replaceFileAtomically(folder.pathOf("WorldMap(生成結果).dat"), bytesOf("abc"));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"WorldMap(生成結果).dat"});
  EXPECT_EQ(readInputFile(folder.pathOf("WorldMap(生成結果).dat")), bytesOf("abc"));
  // This file was never created: the name comes from the path alone, without its folder.
  EXPECT_EQ(displayName(folder.pathOf("ステージ情報.csv")), "ステージ情報.csv");
}

TEST(HostFile, MissingOrFolderInputIsAnErrorNamingTheFile) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.pathOf("デフォルト.cha"));
  for (const char* name : {"ない.cha", "デフォルト.cha"}) {
    try {
      (void)readInputFile(folder.pathOf(name));
      FAIL() << name;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.status(), ExitStatus::missingInput);
      // rfind with position 0 can match only at the start, so the message must begin with the
      // name.
      EXPECT_EQ(std::string(error.what()).rfind(name, 0), 0U) << error.what();
    }
  }
  // For optional input a missing file is an empty result, but a folder of that name is still an
  // error.
  EXPECT_FALSE(readOptionalInputFile(folder.pathOf("ない.csv")).has_value());
  EXPECT_THROW((void)readOptionalInputFile(folder.pathOf("デフォルト.cha")), ToolError);
}

TEST(HostFile, ReplaceOverwritesAWholeEarlierResult) {
  const TemporaryFolder folder;
  // The earlier content is longer than the new one, so a leftover tail would show.
  folder.write("結果.dat", bytesOf("a much longer earlier result"));
  replaceFileAtomically(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  replaceFileAtomically(folder.pathOf("結果.dat"), {});
  EXPECT_TRUE(folder.read("結果.dat").empty());
  EXPECT_EQ(folder.entries().size(), 1U);
}

TEST(HostFile, ReplaceFailureLeavesNoTemporaryFileBehind) {
  const TemporaryFolder folder;
  // A folder in the target's place makes the replacement fail; afterwards it must still be the
  // sole entry.
  std::filesystem::create_directory(folder.pathOf("結果.dat"));
  try {
    replaceFileAtomically(folder.pathOf("結果.dat"), bytesOf("x"));
    FAIL();
  } catch (const ToolError& error) {
    EXPECT_EQ(error.status(), ExitStatus::cannotWrite);
    EXPECT_EQ(std::string(error.what()).rfind("結果.dat: ", 0), 0U) << error.what();
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  EXPECT_THROW(replaceFileAtomically(folder.pathOf("ないフォルダー/結果.dat"), bytesOf("x")), ToolError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

}  // namespace
}  // namespace stagegen
