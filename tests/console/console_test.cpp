#include "console/console.hpp"

#include <gtest/gtest.h>

#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::runProgram;
using fixtures::TemporaryFolder;

// What a redirected stream receives. On Windows: code page 932 bytes, and the
// C runtime's text mode ends each line with CR LF, as in every Windows console
// program. Elsewhere: the UTF-8 text as it is.
struct RedirectedText {
  const char* windows;
  const char* elsewhere;
};

#ifdef _WIN32
const char* expected(const RedirectedText& text) { return text.windows; }
#else
const char* expected(const RedirectedText& text) { return text.elsewhere; }
#endif

TEST(Console, RedirectedMessagesAreCodePage932OnWindowsAndUtf8Elsewhere) {
  // "非対応のコマンド番号が指定されました。"
  const RedirectedText fixedMessage{
      "\x94\xF1\x91\xCE\x89\x9E\x82\xCC\x83\x52\x83\x7D\x83\x93\x83\x68\x94\xD4\x8D\x86"
      "\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81\x42"
      "\r\n",
      "非対応のコマンド番号が指定されました。\n"};
  // "ステージ情報.csv:12:5: 数値ではありません"
  const RedirectedText errorMessage{
      "\x83\x58\x83\x65\x81\x5B\x83\x57\x8F\xEE\x95\xF1"
      ".csv:12:5: "
      "\x90\x94\x92\x6C\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
      "\r\n",
      "ステージ情報.csv:12:5: 数値ではありません\n"};

  const TemporaryFolder folder;
  const auto result = runProgram(CONSOLE_PROBE, folder.path());

  EXPECT_EQ(result.standardOutput, expected(fixedMessage));
  EXPECT_EQ(result.standardError, expected(errorMessage));
  EXPECT_EQ(result.exitStatus, 65);
}

TEST(RunProgram, ChildWritesItsFilesInTheGivenFolder) {
  const TemporaryFolder folder;
  (void)runProgram(CONSOLE_PROBE, folder.path());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("ok"));
}

}  // namespace
}  // namespace stagegen
