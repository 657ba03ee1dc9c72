/*
 * Exercises reading, mapping and atomically replacing files, each test in a temporary folder of
 * its own. Failures are checked by exit status and by a message that names the file, and
 * replacements also by the folder's entries, which show whether a temporary file stayed behind.
 * Tests of links, permission bits, pipes and files cut short under a mapping run outside Windows;
 * those of locked and read-only results run on Windows alone.
 */
#include "files/host_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/tool_error.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "support/temporary_folder.hpp"

#ifdef _WIN32
#include <process.h>

#include "process/windows_api.hpp"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace stagegen {
namespace {

using fixtures::bytesOf;
using fixtures::expectToolError;
using fixtures::TemporaryFolder;

// Passes the contents on in a single write. The lambda holds just a view of them, so they have to
// live until the call returns.
void replaceWith(const std::filesystem::path& path, ByteSpan contents) {
  replaceFileAtomically(path, [contents](const ByteSink& write) { write(contents); });
}

// Lets a test foretell the names of this process's temporary files.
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
    // The way back has to give the same UTF-8 text on both platforms, whatever the native form of
    // the path is.
    EXPECT_EQ(displayName(hostPath(name.utf8)), name.utf8);
  }
}

TEST(HostFile, JapaneseNamesAreReadAndWritten) {
  const TemporaryFolder folder;
  replaceWith(folder.pathOf("WorldMap(生成結果).dat"), bytesOf("abc"));
  // A single entry shows both that the name was stored as spelled and that no temporary file is
  // left.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"WorldMap(生成結果).dat"});
  EXPECT_EQ(readInputFile(folder.pathOf("WorldMap(生成結果).dat")), bytesOf("abc"));
  EXPECT_EQ(displayName(folder.pathOf("ステージ情報.csv")), "ステージ情報.csv");
}

TEST(HostFile, MissingOrFolderInputIsAnErrorNamingTheFile) {
  const TemporaryFolder folder;
  // A folder that bears the name of an input file: it exists, but cannot be read as one.
  std::filesystem::create_directory(folder.pathOf("デフォルト.cha"));
  for (const char* name : {"ない.cha", "デフォルト.cha"}) {
    expectToolError([&] { (void)readInputFile(folder.pathOf(name)); }, ExitStatus::missingInput, name);
  }
  // Only absence counts as "no file" for an optional input; a folder in its place is still an
  // error.
  EXPECT_FALSE(readOptionalInputFile(folder.pathOf("ない.csv")).has_value());
  EXPECT_THROW((void)readOptionalInputFile(folder.pathOf("デフォルト.cha")), ToolError);
}

TEST(HostFile, AMappedInputIsTheWholeFileOrEmpty) {
  const TemporaryFolder folder;
  // 70000 bytes fill 17 pages of 4096 and 368 bytes of another, so the mapping ends within a page
  // and its length has to come from the file's size.
  const ByteBuffer contents(70000, Byte{0x5a});
  folder.write("テンプレート.stg4_1010", contents);
  // mmap refuses a length of zero, so an empty input needs a way of its own.
  folder.write("空.stg4_1010", {});
  const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
  EXPECT_TRUE(std::ranges::equal(mapped.bytes(), contents));
  EXPECT_TRUE(mapInputFile(folder.pathOf("空.stg4_1010")).bytes().empty());
  expectToolError([&] { (void)mapInputFile(folder.pathOf("ない.stg4_1010")); }, ExitStatus::missingInput,
                  "ない.stg4_1010");
}

#ifndef _WIN32
// Another program cutting the mapped file short must not end the run
// without a word.
TEST(HostFileDeathTest, AMappedInputShortenedWhileReadEndsTheRunWithAMessage) {
  // This style runs the test program anew for the dying part, which therefore makes its own folder
  // and file before it gets to the statement below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TemporaryFolder folder;
  folder.write("テンプレート.stg4_1010", ByteBuffer(70000, Byte{1}));
  const auto readAfterShortening = [&] {
    const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
    // With the file cut to nothing, no page of the mapping has a file behind it any more, and
    // touching the last byte raises SIGBUS. A read that went through would exit with the byte's
    // value, 1.
    std::filesystem::resize_file(folder.pathOf("テンプレート.stg4_1010"), 0);
    std::exit(mapped.bytes().back());
  };
  // The pattern is anchored at both ends, so the message must be all that the run writes to its
  // error stream.
  EXPECT_EXIT(readAfterShortening(), testing::ExitedWithCode(static_cast<int>(ExitStatus::missingInput)),
              "^テンプレート.stg4_1010: 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。\n$");
}

TEST(HostFileDeathTest, AMappedInputShortenedWhileTheResultIsWrittenLeavesNoNamedTemporary) {
  // Forked, so that the dying run works in this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  const TemporaryFolder folder;
  folder.write("テンプレート.stg4_1010", ByteBuffer(70000, Byte{1}));
  folder.write("結果.dat", bytesOf("earlier"));
  const auto copyAfterShortening = [&] {
    const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
    // The first ten bytes are written while the input is whole, so the result is already under way
    // when the file is cut. Offset 65536 then lies beyond the new end, and the run dies in the
    // middle of the replacement.
    replaceFileAtomicallyThroughNamedTemporary(folder.pathOf("結果.dat"), [&](const ByteSink& write) {
      write(mapped.bytes().first(10));
      std::filesystem::resize_file(folder.pathOf("テンプレート.stg4_1010"), 0);
      write(mapped.bytes().subspan(65536, 100));
    });
    // Reached only if the loss goes unnoticed; the exit code then fails the test.
    std::exit(0);
  };
  EXPECT_EXIT(copyAfterShortening(), testing::ExitedWithCode(static_cast<int>(ExitStatus::missingInput)),
              "^テンプレート.stg4_1010: 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。\n$");
  // std::exit destroys no local objects, so the forked run leaves this folder in place and its
  // entries can be checked here. The temporary file must be gone and the earlier result untouched.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"テンプレート.stg4_1010", "結果.dat"}));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("earlier"));
}

// Cut short under a write that copies from the mapping, the system refuses
// the write (EFAULT) instead of raising SIGBUS: the run still ends as on a
// changed input, not as on a result that cannot be written.
TEST(HostFile, AWriteFromAMappingCutShortEndsAsAChangedInput) {
  const TemporaryFolder folder;
  folder.write("テンプレート.stg4_1010", ByteBuffer(1 << 20, Byte{1}));
  folder.write("結果.dat", bytesOf("earlier"));
  const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
  const std::string message =
      "テンプレート.stg4_1010: 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。";
  // expectToolError takes a text that the message has to hold and gives back the whole message.
  // Comparing that as well rules out added words.
  EXPECT_EQ(expectToolError(
                [&] {
                  replaceFileAtomically(folder.pathOf("結果.dat"), [&](const ByteSink& write) {
                    // One page of the 1 MiB stays readable, so the write starts on good bytes and
                    // runs into the missing ones.
                    std::filesystem::resize_file(folder.pathOf("テンプレート.stg4_1010"), 4096);
                    write(mapped.bytes());
                    mapped.checkUnchanged();
                  });
                },
                ExitStatus::missingInput, message),
            message);
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("earlier"));
  EXPECT_EQ(folder.entries().size(), 2U);
}

TEST(HostFile, AnInputThatIsNoFileIsRefusedBeforeItIsRead) {
  const TemporaryFolder folder;
  // Opening a pipe for reading waits until a writer comes, and /dev/zero has no end. A reader that
  // did not refuse them first would hang the test.
  ASSERT_EQ(mkfifo(folder.pathOf("パイプ.cha").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.pathOf("デバイス.cha"));
  for (const char* name : {"パイプ.cha", "デバイス.cha"}) {
    const std::string message =
        std::string(name) + ": 入力ファイルを読み込めません（ファイルではなく、パイプかデバイスです）。";
    EXPECT_EQ(expectToolError([&] { (void)readInputFile(folder.pathOf(name)); }, ExitStatus::missingInput, message),
              message);
    EXPECT_EQ(expectToolError([&] { (void)mapInputFile(folder.pathOf(name)); }, ExitStatus::missingInput, message),
              message);
  }
}

TEST(HostFile, AReplacedResultKeepsItsPermissionBits) {
  namespace fs = std::filesystem;
  for (const bool named : {false, true}) {
    // The modes are 0600, 0444 and 0740. With 0444 nobody may write the file, yet it can be
    // replaced, because a rename needs write permission on the folder and not on the file.
    for (const fs::perms permissions : {fs::perms::owner_read | fs::perms::owner_write,
                                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                                        fs::perms::owner_all | fs::perms::group_read}) {
      // The mode is shown in decimal: 384 stands for 0600.
      SCOPED_TRACE(std::to_string(static_cast<unsigned>(permissions)) + (named ? " named" : " unnamed"));
      const TemporaryFolder folder;
      folder.write("結果.dat", bytesOf("earlier"));
      fs::permissions(folder.pathOf("結果.dat"), permissions);
      const auto writeNew = [](const ByteSink& write) { write(bytesOf("new")); };
      if (named) {
        replaceFileAtomicallyThroughNamedTemporary(folder.pathOf("結果.dat"), writeNew);
      } else {
        replaceFileAtomically(folder.pathOf("結果.dat"), writeNew);
      }
      EXPECT_EQ(fs::status(folder.pathOf("結果.dat")).permissions(), permissions);
      EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
    }
  }
}

TEST(HostFile, ALinkInTheResultsPlaceIsReplacedByANewFileAndWhatItReachedIsKept) {
  namespace fs = std::filesystem;
  const TemporaryFolder folder;
  folder.write("対象.dat", bytesOf("the user's file"));
  fs::permissions(folder.pathOf("対象.dat"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(folder.pathOf("対象.dat"), folder.pathOf("結果.dat"));
  // The target now has two names of its own, besides the symbolic link that points to it.
  fs::create_hard_link(folder.pathOf("対象.dat"), folder.pathOf("別の結果.dat"));
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  replaceWith(folder.pathOf("別の結果.dat"), bytesOf("another"));
  EXPECT_FALSE(fs::is_symlink(folder.pathOf("結果.dat")));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("別の結果.dat"), bytesOf("another"));
  EXPECT_EQ(folder.read("対象.dat"), bytesOf("the user's file"));
  // Replacing the second name gives it a new file, so the count falls from 2 to 1. A write through
  // either link would have changed the target's bytes instead.
  EXPECT_EQ(fs::hard_link_count(folder.pathOf("対象.dat")), 1U);
  EXPECT_EQ(fs::status(folder.pathOf("対象.dat")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(HostFile, AnErrorNumberIsToldInWords) {
  const TemporaryFolder folder;
  // Common file systems allow 255 bytes for a name, so the system refuses this one both for
  // reading and for writing.
  const std::string longName(300, 'a');
  const std::string tooLong = "（パスが長すぎます）。";
  const std::string readFailure =
      expectToolError([&] { (void)readInputFile(folder.pathOf(longName)); }, ExitStatus::missingInput, longName);
  EXPECT_NE(readFailure.find(tooLong), std::string::npos) << readFailure;
  const std::string writeFailure =
      expectToolError([&] { replaceWith(folder.pathOf(longName), bytesOf("x")); }, ExitStatus::cannotWrite, longName);
  EXPECT_NE(writeFailure.find(tooLong), std::string::npos) << writeFailure;
}
#endif

// What another program may do to an input while a run uses it: each change
// of a mapped file but a rename into its place that takes its last name is
// told, also one hidden behind a restored write time; the bytes of a file
// that was read (an empty one, or any on Windows) are the run's own.
TEST(HostFile, AnInputChangedSinceItWasOpenedIsTold) {
  namespace fs = std::filesystem;
  // toldWhenMapped is what a mapped file should give. The check further down also takes into
  // account the platform and files of size 0, which are not mapped.
  struct Case {
    const char* what;
    std::size_t size;
    void (*change)(const fs::path& file);
    bool toldWhenMapped;
  };
  const Case cases[] = {
      {"cut within its last page", 70000, [](const fs::path& file) { fs::resize_file(file, 69990); }, true},
      {"cut to nothing", 70000, [](const fs::path& file) { fs::resize_file(file, 0); }, true},
      {"extended", 70000, [](const fs::path& file) { fs::resize_file(file, 80000); }, true},
      {"an empty file extended", 0, [](const fs::path& file) { fs::resize_file(file, 10); }, true},
      {"overwritten in place", 70000,
       [](const fs::path& file) {
         // Opening for both reading and writing does not truncate the file: one byte in the middle
         // changes and the size stays 70000.
         std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
         stream.seekp(35000);
         stream.put('\x7f');
       },
       true},
      {"overwritten in place behind a new hard link, its write time set back", 70000,
       [](const fs::path& file) {
         const fs::file_time_type written = fs::last_write_time(file);
         fs::create_hard_link(file, file.parent_path() / "link");
         std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
         stream.seekp(35000);
         stream.put('\x7f');
         // Closed before the time is set back, since bytes flushed later would move it again.
         stream.close();
         fs::last_write_time(file, written);
       },
       true},
      {"its permissions changed", 70000,
       [](const fs::path& file) { fs::permissions(file, fs::perms::others_read, fs::perm_options::remove); }, true},
      {"renamed", 70000, [](const fs::path& file) { fs::rename(file, file.parent_path() / "renamed"); }, true},
      {"replaced by a rename", 70000,
       [](const fs::path& file) {
         // The rename takes the only name of the mapped file. Its bytes live on unchanged for as
         // long as the mapping holds them, so there is nothing to tell.
         const fs::path other = file.parent_path() / "other";
         std::ofstream(other, std::ios::binary) << "another file";
         fs::rename(other, file);
       },
       false},
      {"replaced by a rename while a hard link keeps it", 70000,
       [](const fs::path& file) {
         // The link raises the count of names to 2 and the rename lowers it to 1, so the mapped
         // file can still be reached by name, unlike in the case before.
         fs::create_hard_link(file, file.parent_path() / "link");
         const fs::path other = file.parent_path() / "other";
         std::ofstream(other, std::ios::binary) << "another file";
         fs::rename(other, file);
       },
       true},
  };
  for (const Case& change : cases) {
    SCOPED_TRACE(change.what);
    const TemporaryFolder folder;
    folder.write("テンプレート.stg4_1010", ByteBuffer(change.size, Byte{1}));
    // The file's times age past the clock's tick, so that the change shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const InputFileBytes mapped = mapInputFile(folder.pathOf("テンプレート.stg4_1010"));
    // Checked once before the change, so that a check that always fails cannot pass for one that
    // notices.
    EXPECT_NO_THROW(mapped.checkUnchanged());
    change.change(folder.pathOf("テンプレート.stg4_1010"));
#ifdef _WIN32
    const bool told = false;
#else
    // The empty file that is extended shows why the size counts: its toldWhenMapped is true, but
    // with size 0 it was read and not mapped, so no error is expected.
    const bool told = change.toldWhenMapped && change.size > 0;
#endif
    if (told) {
      expectToolError(
          [&] { mapped.checkUnchanged(); }, ExitStatus::missingInput,
          "テンプレート.stg4_1010: 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。");
    } else {
      EXPECT_NO_THROW(mapped.checkUnchanged());
    }
  }
}

TEST(HostFile, ReplaceOverwritesAWholeEarlierResult) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("a much longer earlier result"));
  // Three bytes over 28: had the old file been written in place without being cut, its tail would
  // follow the new text.
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  // Empty contents are a result like any other and must leave an empty file, not the earlier one.
  replaceWith(folder.pathOf("結果.dat"), {});
  EXPECT_TRUE(folder.read("結果.dat").empty());
  EXPECT_EQ(folder.entries().size(), 1U);
}

TEST(HostFile, ReplaceFailureLeavesNoTemporaryFileBehind) {
  const TemporaryFolder folder;
  // A folder in the result's place cannot be replaced by a file, so the failure comes when the new
  // contents are to take the name.
  std::filesystem::create_directory(folder.pathOf("結果.dat"));
  expectToolError([&] { replaceWith(folder.pathOf("結果.dat"), bytesOf("x")); }, ExitStatus::cannotWrite, "結果.dat: ");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  // A missing parent folder is an error and is not created on the way.
  EXPECT_THROW(replaceWith(folder.pathOf("ないフォルダー/結果.dat"), bytesOf("x")), ToolError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

TEST(HostFile, ReplaceWritesEveryChunkPassedOn) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("earlier"));
  // More than the chunks the writer passes on to the file at a time, and
  // than two of the 8 MiB parts that it hands to the disk's write-back.
  ByteBuffer contents(20 * 1000 * 1000);
  // The second term shifts the pattern every 251 bytes, so it does not repeat every 256: byte 0 is
  // 0, while byte 256 is 1792 + 1, which is 1 in a byte. Lost, doubled or swapped chunks would
  // therefore show.
  for (std::size_t index = 0; index < contents.size(); ++index) {
    contents[index] = static_cast<Byte>(index * 7 + index / 251);
  }
  replaceFileAtomically(folder.pathOf("結果.dat"), [&contents](const ByteSink& write) {
    // Starting with 10 bytes and going on in steps of 999 keeps the writes off round boundaries.
    // The last step starts 10 bytes before the end, which is why its length is capped.
    write(ByteSpan(contents).first(10));
    for (std::size_t index = 10; index < contents.size(); index += 999) {
      write(ByteSpan(contents).subspan(index, std::min<std::size_t>(999, contents.size() - index)));
    }
  });
  EXPECT_EQ(folder.read("結果.dat"), contents);
  // A callback that never writes still makes a result, an empty one.
  replaceFileAtomically(folder.pathOf("結果.dat"), [](const ByteSink&) {});
  EXPECT_TRUE(folder.read("結果.dat").empty());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
}

TEST(HostFile, AReplaceWhoseWritingFailsLeavesTheEarlierResult) {
  const TemporaryFolder folder;
  folder.write("結果.dat", bytesOf("earlier"));
  // Behind a part handed to the disk's write-back, which is still asked for.
  const auto failAfterAChunk = [](const ByteSink& write) {
    // 9 MiB is more than one 8 MiB part, so some of it is on its way to the disk when the
    // exception comes.
    write(ByteBuffer(9 << 20, 0x41));
    throw std::logic_error("a record built wrongly");
  };
  // The exception reaches the caller with its own type and is not turned into a ToolError.
  EXPECT_THROW(replaceFileAtomically(folder.pathOf("結果.dat"), failAfterAChunk), std::logic_error);
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("earlier"));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});

  std::filesystem::create_directory(folder.pathOf("フォルダー.dat"));
  // Even with nothing to write, a folder in the result's place makes the replacement fail.
  EXPECT_THROW(replaceFileAtomically(folder.pathOf("フォルダー.dat"), [](const ByteSink&) {}), ToolError);
}

TEST(HostFile, ReplaceNeverOverwritesAFileThatBearsATemporaryName) {
  // Temporary files are named "<result>.<process id>-<attempt>.tmp".
  const TemporaryFolder folder;
  // The names have to match the scheme exactly; otherwise the two files would not stand in the way
  // and the test would prove nothing.
  const std::string prefix = "結果.dat." + std::to_string(currentProcessId());
  folder.write(prefix + "-0.tmp", bytesOf("someone else's"));
  folder.write(prefix + "-1.tmp", bytesOf("another one"));
  replaceWith(folder.pathOf("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read("結果.dat"), bytesOf("new"));
  EXPECT_EQ(folder.read(prefix + "-0.tmp"), bytesOf("someone else's"));
  EXPECT_EQ(folder.read(prefix + "-1.tmp"), bytesOf("another one"));
  // The two foreign files and the result, with no further temporary file.
  EXPECT_EQ(folder.entries().size(), 3U);
}

#ifdef _WIN32
// The result held open by another program, as the editor holds a file it
// shows: others may read it, but Windows does not let them replace it.
class HeldOpenElsewhere {
 public:
  // Sharing for reading alone is what blocks a replacement: as long as this handle is open,
  // Windows refuses others write and delete access.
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

  // May be called again: the handle is marked invalid once closed, so the destructor does nothing
  // after an earlier close. A copy would close the same handle twice, hence the deleted copies.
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
  // The call gives 0 for a variable that is not set, and for a value that does not fit it gives
  // the size needed, so from 16 on the buffer does not hold the value.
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
  // Each refusal has to give its own reason word for word, keep the old bytes and leave no
  // temporary file.
  const auto expectRefusal = [&folder](const char* reason) {
    const std::string message = std::string("結果.dat: 結果ファイルを書き込めません（") + reason + "）。";
    EXPECT_EQ(expectToolError([&] { replaceWith(folder.pathOf("結果.dat"), bytesOf("new")); }, ExitStatus::cannotWrite,
                              message),
              message);
    EXPECT_EQ(folder.read("結果.dat"), bytesOf("old"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"結果.dat"});
  };
  {
    // The block ends the lock, so that the next refusal can come from the read-only attribute
    // alone.
    const HeldOpenElsewhere editor(folder.pathOf("結果.dat"));
    expectRefusal("ほかのプログラム（エディターなど）がファイルを開いたままです");
  }
  ASSERT_TRUE(SetFileAttributesW(folder.pathOf("結果.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  expectRefusal("読み取り専用のファイルです");
  // Cleared again, because Windows does not delete a read-only file in the ordinary way and the
  // temporary folder has to be removed.
  SetFileAttributesW(folder.pathOf("結果.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
}  // namespace stagegen
