/*
 * Checks how files are named, read, mapped and replaced on disk, mostly under Japanese names.
 * Apart from the name and code page checks, a test makes a temporary folder, calls the host
 * functions on files in it and compares contents or errors; replacement tests also compare the
 * folder's listing, so a stray temporary file fails them. Replacement runs through a callback that
 * is handed a sink, and replaceWith wraps the plain case of one chunk. The mapping cut short is
 * tested outside Windows only, and locks, read-only results and the code page on Windows only.
 */
#include "host/host_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/tool_error.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/temporary_folder.hpp"

#ifdef _WIN32
#include <process.h>

#include <chrono>
#include <thread>

#include "host/windows_api.hpp"
#else
#include <unistd.h>
#endif

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::expectToolError;
using fixtures::TemporaryFolder;

// Passes the contents on as a single chunk. The lambda copies the view, not the bytes, so the
// caller's buffer has to live until the replacement returns; a temporary in the call expression
// does.
void replaceWith(const std::filesystem::path& path, ByteSpan contents) {
  replaceFileAtomically(path, [contents](const ByteSink& write) { write(contents); });
}

// The id that temporary names contain. Both branches cast to one type, so std::to_string spells it
// alike on either platform.
unsigned long currentProcessId() {
#ifdef _WIN32
  return static_cast<unsigned long>(_getpid());
#else
  return static_cast<unsigned long>(getpid());
#endif
}

TEST(HostFile, HostNamesAreTheUtf16NamesOnWindowsAndTheUtf8BytesElsewhere) {
  struct Name {
    const char* utf8;
    const wchar_t* utf16;
  };
  for (const Name name : {Name{"ステージ情報.csv", L"ステージ情報.csv"},
                          Name{"Quilldor_鬼-1(生成結果).stg4_1010", L"Quilldor_鬼-1(生成結果).stg4_1010"},
                          Name{"進行_次のワールドへ.flw", L"進行_次のワールドへ.flw"}}) {
#ifdef _WIN32
    EXPECT_EQ(hostPath(name.utf8).native(), name.utf16);
#else
    EXPECT_EQ(hostPath(name.utf8).native(), name.utf8);
#endif
    // The way back: turning the path into a display name must give the same UTF-8 bytes again.
    EXPECT_EQ(displayName(hostPath(name.utf8)), name.utf8);
  }
}

TEST(HostFile, JapaneseNamesAreReadAndWritten) {
  const TemporaryFolder folder;
  replaceWith(folder.pathOf("WorldMap(生成結果).dat"), bytesOf("abc"));
  // The listing must be exactly this one name, which rules out both a garbled name and a temporary
  // file left beside it.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"WorldMap(生成結果).dat"});
  EXPECT_EQ(readInputFile(folder.pathOf("WorldMap(生成結果).dat")), bytesOf("abc"));
  EXPECT_EQ(displayName(folder.pathOf("ステージ情報.csv")), "ステージ情報.csv");
}

TEST(HostFile, MissingOrFolderInputIsAnErrorNamingTheFile) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.pathOf("デフォルト.cha"));
  for (const char* name : {"ない.cha", "デフォルト.cha"}) {
    expectToolError([&] { (void)readInputFile(folder.pathOf(name)); }, ExitStatus::missingInput, name);
  }
  // For an optional input only absence is an empty result. A folder under that name is still an
  // error.
  EXPECT_FALSE(readOptionalInputFile(folder.pathOf("ない.csv")).has_value());
  EXPECT_THROW((void)readOptionalInputFile(folder.pathOf("デフォルト.cha")), ToolError);
}

TEST(HostFile, AMappedInputIsTheWholeFileOrEmpty) {
  const TemporaryFolder folder;
  // 70000 bytes fill seventeen pages of 4096 bytes and part of another, so a mapping of that page
  // size has to cover several pages and end inside one.
  const ByteBuffer contents(70000, Byte{0x5a});
  folder.write("テンプレート.stg4_1010", contents);
  folder.write("空.stg4_1010", {});
  const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
  EXPECT_TRUE(std::ranges::equal(mapped.bytes(), contents));
  // An empty file is a case of its own, because mmap refuses a length of zero.
  EXPECT_TRUE(mapInputFile(folder.pathOf("空.stg4_1010")).bytes().empty());
  expectToolError([&] { (void)mapInputFile(folder.pathOf("ない.stg4_1010")); }, ExitStatus::missingInput,
                  "ない.stg4_1010");
}

#ifndef _WIN32
// Another program cutting the mapped file short must not end the run
// without a word.
TEST(HostFileDeathTest, AMappedInputShortenedWhileReadEndsTheRunWithAMessage) {
  // In this style the child process runs the test again from its start, so the folder and file
  // below are also made there before the statement that ends it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TemporaryFolder folder;
  folder.write("テンプレート.stg4_1010", ByteBuffer(70000, Byte{1}));
  const auto readAfterShortening = [&] {
    const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
    std::filesystem::resize_file(folder.pathOf("テンプレート.stg4_1010"), 0);
    // Reads offset 69999, which no longer lies in the file. Were the read to succeed, the stored 1
    // would become the exit status and the check for missingInput would fail.
    std::exit(mapped.bytes().back());
  };
  // The pattern runs from the start to the end of the error output, so nothing may be printed
  // besides the message.
  EXPECT_EXIT(readAfterShortening(), testing::ExitedWithCode(static_cast<int>(ExitStatus::missingInput)),
              "^テンプレート.stg4_1010: 入力ファイルが、読み込んでいる間にほかのプログラムによって短くされました。\n$");
}
#endif

TEST(HostFile, ReplaceOverwritesAWholeEarlierResult) {
  const TemporaryFolder folder;
  // The earlier result has 28 bytes and the new one 3, so writing over the old file in place would
  // leave a visible tail.
  folder.write("結果.dat", bytesOf("a much longer earlier result"));
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  // Empty contents must give an empty file, not a removed one; the entry count below confirms that
  // the file is there.
  replaceWith(folder.pathOf("結果.dat"), {});
  EXPECT_TRUE(folder.read("結果.dat").empty());
  EXPECT_EQ(folder.entries().size(), 1U);
}

TEST(HostFile, ReplaceFailureLeavesNoTemporaryFileBehind) {
  const TemporaryFolder folder;
  // A folder stands where the result should go, so the replacement has to fail and clean up after
  // itself.
  std::filesystem::create_directory(folder.pathOf("結果.dat"));
  expectToolError([&] { replaceWith(folder.pathOf("結果.dat"), bytesOf("x")); }, ExitStatus::cannotWrite, "結果.dat: ");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  // Here the parent folder does not exist. The listing afterwards shows that it was not created on
  // the way.
  EXPECT_THROW(replaceWith(folder.pathOf("ないフォルダー/結果.dat"), bytesOf("x")), ToolError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

TEST(HostFile, ReplaceWritesEveryChunkPassedOn) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("earlier"));
  // More than the chunks the writer passes on to the file at a time.
  ByteBuffer contents(3 * 1000 * 1000);
  for (std::size_t index = 0; index < contents.size(); ++index) {
    // Moving on by 256 leaves index * 7 the same byte, but index / 251 has grown by 1 or 2. The
    // pattern therefore does not repeat every 256 bytes, and a lost or doubled block shows.
    contents[index] = static_cast<Byte>(index * 7 + index / 251);
  }
  replaceFileAtomically(folder.pathOf("結果.dat"), [&contents](const ByteSink& write) {
    // Ten bytes first and then steps of 999 keep the pieces off round block borders. After 3002
    // full pieces 992 bytes remain, which is why the length is cut with std::min.
    write(ByteSpan(contents).first(10));
    for (std::size_t index = 10; index < contents.size(); index += 999) {
      write(ByteSpan(contents).subspan(index, std::min<std::size_t>(999, contents.size() - index)));
    }
  });
  EXPECT_EQ(folder.read("結果.dat"), contents);
  // A writer that passes on nothing still replaces the earlier result, with an empty file.
  replaceFileAtomically(folder.pathOf("結果.dat"), [](const ByteSink&) {});
  EXPECT_TRUE(folder.read("結果.dat").empty());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

TEST(HostFile, AReplaceWhoseWritingFailsLeavesTheEarlierResult) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("earlier"));
  // A mebibyte goes out before the throw, so the failure comes in the middle of the writing. The
  // exception must reach the caller with its own type, not as a ToolError.
  const auto failAfterAChunk = [](const ByteSink& write) {
    write(ByteBuffer(1 << 20, 0x41));
    throw std::logic_error("a record built wrongly");
  };
  EXPECT_THROW(replaceFileAtomically(folder.pathOf("結果.dat"), failAfterAChunk), std::logic_error);
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("earlier"));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});

  std::filesystem::create_directory(folder.pathOf("フォルダー.dat"));
  EXPECT_THROW(replaceFileAtomically(folder.pathOf("フォルダー.dat"), [](const ByteSink&) {}), ToolError);
}

TEST(HostFile, ReplaceNeverOverwritesAFileThatBearsATemporaryName) {
  // Temporary files are named "<result>.<process id>-<attempt>.tmp".
  const TemporaryFolder folder;
  const std::string prefix = "結果.dat." + std::to_string(currentProcessId());
  // With attempts 0 and 1 taken by strangers, the replacement must find another name. Three
  // entries at the end are the two strangers and the result.
  folder.write(prefix + "-0.tmp", bytesOf("someone else's"));
  folder.write(prefix + "-1.tmp", bytesOf("another one"));
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read(prefix + "-0.tmp"), bytesOf("someone else's"));
  EXPECT_EQ(folder.read(prefix + "-1.tmp"), bytesOf("another one"));
  EXPECT_EQ(folder.entries().size(), 3U);
}

#ifdef _WIN32
// The result held open by another program, as the editor holds a file it
// shows: others may read it, but Windows does not let them replace it.
class HeldOpenElsewhere {
 public:
  // Sharing only reads is what blocks the others: without FILE_SHARE_DELETE the file cannot be
  // replaced while the handle is open.
  explicit HeldOpenElsewhere(const std::filesystem::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) {
      throw std::runtime_error("cannot open the result");
    }
  }
  ~HeldOpenElsewhere() { close(); }
  HeldOpenElsewhere(const HeldOpenElsewhere&) = delete;
  HeldOpenElsewhere& operator=(const HeldOpenElsewhere&) = delete;

  // Resetting the handle makes a second call harmless, so the destructor may follow an explicit
  // close.
  void close() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE handle_;
};

TEST(HostFileOnWindows, RunsUnderTheSystemCodePageThatTheTestRunNames) {
  // The Japanese names above must work under any system code page. The test
  // presets say which one they run under: 1252, which cannot spell the names,
  // or the Japanese 932.
  char expected[16] = {};
  const DWORD length =
      GetEnvironmentVariableA("STAGEGEN_EXPECTED_CODE_PAGE", expected, static_cast<DWORD>(sizeof expected));
  // Zero means there is no value to compare, and a length of the buffer's size or more means that
  // the value did not fit.
  if (length == 0 || length >= sizeof expected) {
    GTEST_SKIP() << "STAGEGEN_EXPECTED_CODE_PAGE is not set";
  }
  EXPECT_EQ(std::to_string(GetACP()), expected);
}

TEST(HostFileOnWindows, ReplaceWaitsOutABriefLockOfTheResult) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("old"));
  HeldOpenElsewhere scanner(folder.pathOf("結果.dat"));
  // Released well within the wait, which lasts about two seconds.
  const std::jthread release([&scanner] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    scanner.close();
  });
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.entries().size(), 1U);
}

TEST(HostFileOnWindows, ResultThatStaysLockedOrIsReadOnlyIsReportedAndKept) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("old"));
  // Replaces the file and expects a refusal with exactly this reason, the old contents kept and no
  // temporary file left.
  const auto expectRefusal = [&folder](const char* reason) {
    const std::string message = std::string("結果.dat: 結果ファイルを書き込めません（") + reason + "）。";
    EXPECT_EQ(expectToolError([&] { replaceWith(folder.pathOf("結果.dat"), bytesOf("new")); }, ExitStatus::cannotWrite,
                              message),
              message);
    EXPECT_EQ(folder.read("結果.dat"), bytesOf("old"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  };
  {
    // The block closes the handle before the next case, which would otherwise meet the lock as
    // well as the read-only attribute.
    const HeldOpenElsewhere editor(folder.pathOf("結果.dat"));
    expectRefusal("ほかのプログラム（エディターなど）がファイルを開いたままです");
  }
  ASSERT_TRUE(SetFileAttributesW(folder.pathOf("結果.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  expectRefusal("読み取り専用のファイルです");
  // Windows does not delete a read-only file, so the attribute must not outlast the test.
  SetFileAttributesW(folder.pathOf("結果.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
}  // namespace stagegen
