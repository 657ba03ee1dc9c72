/*
 * Runs the stagedoc program in temporary folders and checks what a user or script can observe:
 * exit status, both output streams and the files left behind. A test writes records with the codec
 * or a fixture, passes a command line to runStagedoc, and compares the result with exact text or
 * with bytes read back. The statuses form one contract across the tests: 0 for success, 1 for a
 * difference found by diff, 64 for a refused command line, 65 for input that does not parse, 66
 * for input that cannot be opened, 73 for a result that cannot be written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "chara/character.hpp"
#include "codec/little_endian.hpp"
#include "codec/record_file.hpp"
#include "inspect/document_format.hpp"
#include "schema/json_schema.hpp"
#include "stagedoc_runner.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#ifndef _WIN32
#include "support/special_files.hpp"
#endif
#include "support/temporary_folder.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

using fixtures::characterBytes;
using fixtures::redirectedOutputOf;
using fixtures::runStagedoc;
using fixtures::TemporaryFolder;
using fixtures::textOf;

TEST(StagedocProgramTest, TellsItsVersionAndHowToUseIt) {
  const TemporaryFolder folder;
  const auto version = runStagedoc({"--version"}, folder.path());
  EXPECT_EQ(version.exitStatus, 0);
  // Messages, help and version text are compared through redirectedOutputOf, while dumps, schemas
  // and diffs are compared as they stand. Keep the two apart when adding a check: the first kind
  // goes out in the console's encoding, the second has the same bytes on every platform.
  EXPECT_EQ(version.standardOutput, redirectedOutputOf("stagedoc " STAGEGEN_VERSION "\n"));
  const auto help = runStagedoc({"--help"}, folder.path());
  EXPECT_EQ(help.exitStatus, 0);
  // Looks for fragments rather than the whole help text, so its wording can change freely as long
  // as these commands, options and the examples heading stay in it.
  for (const char* command : {"dump", "build", "set", "patch", "--path", "diff", "texts", "schema --kaitai",
                              "schema --json", "schema --list", "例:"}) {
    EXPECT_NE(help.standardOutput.find(redirectedOutputOf(command)), std::string::npos) << command;
  }
}

#ifndef _WIN32
// The help and the version are the commands' results: a stream that takes
// neither is a failure to write, not a success.
TEST(StagedocProgramTest, HelpAndVersionIntoAFullStreamEndWithCannotWrite) {
  // On Linux, /dev/full opens normally and fails writes with "no space left", so the failure shows
  // up when the text is written or flushed, not when the stream is opened. A program that ignored
  // the result of its last flush would end with 0 here.
  for (const char* argument : {"--help", "--version"}) {
    // The quotes keep a program path with spaces as one word for the shell. Standard error is
    // discarded because this test looks at the status alone.
    const std::string line = "'" + std::string(STAGEDOC) + "' " + argument + " > /dev/full 2> /dev/null";
    const int status = std::system(line.c_str());
    // WEXITSTATUS has a meaning only for a process that exited by itself, so this must hold before
    // the next line reads the status.
    ASSERT_TRUE(WIFEXITED(status)) << argument;
    EXPECT_EQ(WEXITSTATUS(status), 73) << argument;
  }
}
#endif

// One refused command line and the full message it must give. The message is stored without its
// final newline, which the loop adds; it starts with "stagedoc: " when the command line's shape is
// wrong and with a file name when the trouble lies with a named file.
struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;
};

TEST(StagedocProgramTest, RefusesACommandLineItDoesNotTake) {
  // The same record is stored under a name that tells its format (a.cha) and one that does not
  // (a.bin), so a refusal of a.bin is due to its name and not to its content.
  const TemporaryFolder folder;
  folder.write("a.bin", characterBytes("A"));
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  // Taken after the setup and compared once after the loop: a refused command line may neither add
  // nor remove a file.
  const std::vector<std::string> files = folder.entries();
  const std::string help = " (stagedoc --help で使い方を示します)。";
  // Some cases also fix the order of the checks. b.flw does not exist, yet diff ends with 64 and
  // not 66, so the formats are compared by name before the files are opened. "./a.bin" and "a.bin"
  // are spelled differently but are one file, so comparing the two names as strings would not
  // catch it. A bad JSON pointer is reported with the name of the file it was meant for.
  const std::vector<UsageCase> cases = {
      {{}, "stagedoc: コマンド (dump、build、set、patch、diff、texts、textconv、schema) がありません" + help},
      {{"show", "a.cha"},
       "stagedoc: コマンド \"show\" はありません。コマンドは dump、build、set、patch、diff、texts、textconv、schema "
       "です" +
           help},
      {{"schema"}, "stagedoc: schema には --kaitai 形式、--json 形式 か --list を指定します" + help},
      {{"schema", "character"}, "stagedoc: schema には --kaitai 形式、--json 形式 か --list を指定します" + help},
      {{"schema", "--kaitai", "character", "flow"},
       "stagedoc: schema には --kaitai 形式、--json 形式 か --list を指定します" + help},
      {{"schema", "--kaitai", "map"},
       "stagedoc: 形式 \"map\" はありません。形式は stage|character|flow|worldmap|stageevent です" + help},
      {{"schema", "--list", "flow"}, "stagedoc: schema --list の後には何も指定しません" + help},
      {{"schema", "--kaitai", "--list"}, "stagedoc: schema には --kaitai と --list を一緒に指定できません" + help},
      {{"schema", "--json"}, "stagedoc: schema には --kaitai 形式、--json 形式 か --list を指定します" + help},
      {{"schema", "--json", "map"},
       "stagedoc: 形式 \"map\" はありません。形式は stage|character|flow|worldmap|stageevent です" + help},
      {{"schema", "--json", "--kaitai", "flow"},
       "stagedoc: schema には --json と --kaitai を一緒に指定できません" + help},
      {{"schema", "--pretty", "flow"}, "stagedoc: schema にはオプション \"--pretty\" はありません" + help},
      {{"dump", "a.cha", "--path"}, "stagedoc: --path の後に JSON ポインターがありません" + help},
      {{"dump", "--path", "name", "a.cha"},
       "a.cha: JSON ポインター \"name\" は空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません。"},
      {{"set", "a.cha", "/name~2", "\"B\""},
       "a.cha: JSON ポインター \"/name~2\" は空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません。"},
      {{"set", "a.cha", "/name"}, "stagedoc: set には ファイル、JSON ポインター、値 を指定します" + help},
      {{"patch", "a.cha"}, "stagedoc: patch には ファイルと JSON Patch を指定します" + help},
      {{"set", "a.bin", "/name", "1"},
       "a.bin: 名前から形式がわかりません。--format stage|character|flow|worldmap|stageevent で指定してください。"},
      {{"dump"}, "stagedoc: dump には ファイルを 1 つ を指定します" + help},
      {{"dump", "--format", "map", "a.bin"},
       "stagedoc: 形式 \"map\" はありません。形式は stage|character|flow|worldmap|stageevent です" + help},
      {{"dump", "--pretty", "a.cha"}, "stagedoc: dump にはオプション \"--pretty\" はありません" + help},
      {{"dump", "a.bin"},
       "a.bin: 名前から形式がわかりません。--format stage|character|flow|worldmap|stageevent で指定してください。"},
      {{"diff", "a.cha", "b.flw"}, "a.cha (character) と b.flw (flow) は形式が違うので比べられません。"},
      {{"dump", "a.cha", "-o", "a.cha"}, "a.cha: 出力が入力のファイルと同じです。別の名前を指定してください。"},
      {{"dump", "--format", "character", "a.bin", "-o", "./a.bin"},
       "./a.bin: 出力が入力のファイルと同じです。別の名前を指定してください。"},
      {{"build", "a.json", "a.json"}, "a.json: 出力が入力のファイルと同じです。別の名前を指定してください。"},
      {{"build", "a.json", "a.flw"},
       "a.flw: 名前は flow の形式ですが、JSON は character です。この名前で書くときは --format character "
       "を指定してください。"},
  };
  // Standard error must match in full, so a second message or a stray warning fails the case too.
  // Standard output stays empty, which lets a script tell a refusal from a result.
  for (const UsageCase& testCase : cases) {
    const auto result = runStagedoc(testCase.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 64) << testCase.message;
    EXPECT_EQ(result.standardError, redirectedOutputOf(testCase.message + "\n"));
    EXPECT_EQ(result.standardOutput, "");
  }
  // Several cases name a.cha or a.bin as their own output. Unchanged bytes here show that a.cha
  // was not opened for writing, and so emptied, before the refusal.
  EXPECT_EQ(folder.read("a.cha"), characterBytes("A"));
  EXPECT_EQ(folder.entries(), files);
  // With --format the name is what the user wants.
  EXPECT_EQ(runStagedoc({"build", "--format", "character", "a.json", "a.flw"}, folder.path()).exitStatus, 0);
  // The content still comes from the JSON: the file named .flw holds a character's bytes, not a
  // flow's.
  EXPECT_EQ(folder.read("a.flw"), characterBytes("A"));
}

// The formats' descriptions for other tools go to standard output as they
// are, the same text on every platform.
TEST(StagedocProgramTest, DescribesTheFormatsForOtherTools) {
  const TemporaryFolder folder;
  const auto list = runStagedoc({"schema", "--list"}, folder.path());
  EXPECT_EQ(list.exitStatus, 0);
  // The names are the ones --format and the two schema options accept, one on a line, in the order
  // the usage messages give them.
  EXPECT_EQ(list.standardOutput, "stage\ncharacter\nflow\nworldmap\nstageevent\n");
  const auto kaitai = runStagedoc({"schema", "--kaitai", "character"}, folder.path());
  EXPECT_EQ(kaitai.exitStatus, 0);
  // rfind with position 0 can match at the very start only, so a result of 0 means "starts with".
  // The same idiom is used throughout these tests.
  EXPECT_EQ(kaitai.standardOutput.rfind("meta:\n  id: character\n  title: キャラクター\n", 0), 0U);
  // The field for bytes behind the record has to come last before the types section, since
  // size-eos takes everything up to the end of the stream.
  EXPECT_NE(kaitai.standardOutput.find("\n  - id: bytes_behind\n    size-eos: true\ntypes:\n"), std::string::npos);
  EXPECT_EQ(kaitai.standardError, "");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST(StagedocProgramTest, SchemaWritesTheJsonSchemaOfAFormatsDumps) {
  const TemporaryFolder folder;
  // Walks the program's own table, so a format added to documentFormats is covered without a
  // change here. The expected text comes from the same function the library offers, which makes
  // this a check that the command passes it on unaltered, not a check of the schema itself.
  for (const DocumentFormatEntry& entry : documentFormats) {
    const auto result = runStagedoc({"schema", "--json", std::string(entry.name)}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << entry.name;
    EXPECT_EQ(result.standardOutput, jsonSchemaOf(entry.format)) << entry.name;
    EXPECT_EQ(result.standardError, "");
  }
  EXPECT_TRUE(folder.entries().empty());
}

TEST(StagedocProgramTest, MessagesNameTheFilesAsGiven) {
  const TemporaryFolder folder;
  std::filesystem::create_directories(folder.pathOf("g/101"));
  // Dropping the last 3 bytes leaves a record that ends in the middle, so the file opens but does
  // not parse: 65, where the absent file below gives 66.
  ByteBuffer truncated = characterBytes("A");
  truncated.resize(truncated.size() - 3);
  folder.write("g/101/デフォルト.cha", truncated);
  const auto malformed = runStagedoc({"dump", "g/101/デフォルト.cha"}, folder.path());
  EXPECT_EQ(malformed.exitStatus, 65);
  EXPECT_EQ(malformed.standardError.rfind(redirectedOutputOf("g/101/デフォルト.cha: "), 0), 0u)
      << malformed.standardError;
  // Here the folder g/102 is absent as well as the file. The message is that of a missing file all
  // the same, with the path as it was typed and not made absolute.
  const auto missing = runStagedoc({"dump", "g/102/ない.flw"}, folder.path());
  EXPECT_EQ(missing.exitStatus, 66);
  EXPECT_EQ(missing.standardError, redirectedOutputOf("g/102/ない.flw: 入力ファイルが見つかりません。\n"));
  // The object names its format and nothing else. Messages about a JSON file add line and column
  // to its name, then the JSON pointer; a missing key is placed at its object, here the root at
  // 1:1.
  folder.write("g/bad.json", fixtures::bytesOf("{\"format\": \"flow\"}"));
  const auto refused = runStagedoc({"build", "g/bad.json", "g/out.flw"}, folder.path());
  EXPECT_EQ(refused.exitStatus, 65);
  EXPECT_EQ(refused.standardError.rfind(redirectedOutputOf("g/bad.json:1:1: /: キー \"wordA\" がありません\n"), 0), 0u)
      << refused.standardError;
}

TEST(StagedocProgramTest, DumpsToStandardOutputOrAFileAndBuildsTheSameBytesBack) {
  const TemporaryFolder folder;
  // The record holds its text in Shift_JIS, while the dump must show it in UTF-8. The round trip
  // below therefore covers the conversion in both directions.
  const ByteBuffer bytes = characterBytes("\x83\x76\x83\x8c\x83\x43\x83\x84\x81\x5b");  // "プレイヤー"
  folder.write("デフォルト.cha", bytes);
  const auto dumped = runStagedoc({"dump", "デフォルト.cha"}, folder.path());
  ASSERT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  EXPECT_EQ(dumped.standardError, "");
  // UTF-8 on every platform, with the line ends of the JSON text.
  EXPECT_NE(dumped.standardOutput.find("{\n  \"format\": \"character\",\n"), std::string::npos);
  EXPECT_NE(dumped.standardOutput.find("\"name\": \"プレイヤー\""), std::string::npos);

  ASSERT_EQ(runStagedoc({"dump", "デフォルト.cha", "-o", "デフォルト.json"}, folder.path()).exitStatus, 0);
  // Both ways out must give identical bytes, including line ends, so a text-mode file that turned
  // "\n" into "\r\n" on Windows would fail here.
  EXPECT_EQ(textOf(folder.read("デフォルト.json")), dumped.standardOutput);
  const auto built = runStagedoc({"build", "--format", "character", "デフォルト.json", "出力.cha"}, folder.path());
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
  EXPECT_EQ(folder.read("出力.cha"), bytes);
}

#ifndef _WIN32
// build replaces its result as the tools do: the file keeps its permission
// bits, read-only or private as the user left it.
TEST(StagedocProgramTest, BuildKeepsThePermissionBitsOfTheFileItReplaces) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  using std::filesystem::perms;
  // One round has a private file (0600), the other a file that nobody may write (0444). The second
  // matters most: for a user other than root, opening the old file for writing would fail, so a
  // build that succeeds has put a new file in its place and carried the bits over.
  for (const perms permissions :
       {perms::owner_read | perms::owner_write, perms::owner_read | perms::group_read | perms::others_read}) {
    // The old content differs from the expected one, so a build that left the file alone would be
    // noticed.
    folder.write("out.cha", characterBytes("old"));
    std::filesystem::permissions(folder.pathOf("out.cha"), permissions);
    const auto built = runStagedoc({"build", "a.json", "out.cha"}, folder.path());
    EXPECT_EQ(built.exitStatus, 0) << built.standardError;
    // Masked to the permission bits, because status can report further bits that are not under
    // test.
    EXPECT_EQ(std::filesystem::status(folder.pathOf("out.cha")).permissions() & perms::mask, permissions);
    EXPECT_EQ(folder.read("out.cha"), characterBytes("A"));
    // Gives the owner full access again, so that the next round's write does not depend on the
    // bits this round set.
    std::filesystem::permissions(folder.pathOf("out.cha"), perms::owner_all);
  }
}
#endif

#ifndef _WIN32
// dump -o writes its text through to a stream in the output's place, as cp
// does; build, whose result must be whole, refuses one. Neither replaces it.
TEST(StagedocProgramTest, DumpWritesThroughToAStreamInItsPlaceAndBuildRefusesIt) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  const std::string dump = textOf(folder.read("a.json"));
  // Checks one refusal by build: status 73, and a message that names the output as given, followed
  // by the reason. The text is compared without redirectedOutputOf, as this test is left out on
  // Windows.
  const auto expectBuildRefused = [&](const std::string& output, const std::string& reason) {
    const auto built = runStagedoc({"build", "--format", "character", "a.json", output}, folder.path());
    EXPECT_EQ(built.exitStatus, 73) << output;
    EXPECT_EQ(built.standardError, output + ": 結果ファイルを書き込めません（" + reason + "）。\n");
  };

  {
    // The reader has to exist before dump starts, since opening a named pipe for writing blocks
    // until someone opens it for reading. finish() returns what came through, which must be the
    // complete dump.
    fixtures::FifoReader reader(folder.pathOf("パイプ"));
    const auto dumped = runStagedoc({"dump", "a.cha", "-o", "パイプ"}, folder.path());
    EXPECT_EQ(dumped.exitStatus, 0) << dumped.standardError;
    EXPECT_EQ(reader.finish(), dump);
  }
  // The reader is gone by now. A build that opened the pipe to find out what it is would wait for
  // a reader, so it has to look at the kind of the entry first.
  expectBuildRefused("パイプ", "ファイルではなく、名前付きパイプです");
  // Still a pipe after one dump and one refused build: neither put a regular file in its place.
  EXPECT_EQ(fixtures::entryKind(folder.pathOf("パイプ")), "fifo");

  // Standard output is a file here; the link's folder would take a file in
  // its place, as /dev would take one in the place of /dev/stdout.
  std::filesystem::create_symlink("/dev/stdout", folder.pathOf("標準出力"));
  // The link has a name of its own, so the program must follow it to see that it leads to its own
  // standard output. The text is then expected in the captured output instead of in a file.
  const auto dumped = runStagedoc({"dump", "a.cha", "-o", "標準出力"}, folder.path());
  EXPECT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  EXPECT_EQ(dumped.standardOutput, dump);
  expectBuildRefused("標準出力", "標準出力を指す名前です");
  EXPECT_EQ(fixtures::entryKind(folder.pathOf("標準出力")), "link");

  // Stands last because GTEST_SKIP returns from the test at once; checks placed behind it would be
  // lost wherever device nodes cannot be made.
  if (!fixtures::makeDeviceNode(folder.pathOf("null"), fixtures::memoryDevices, fixtures::nullDevice)) {
    GTEST_SKIP() << "no device nodes here (needs root, on a file system that allows them)";
  }
  EXPECT_EQ(runStagedoc({"dump", "a.cha", "-o", "null"}, folder.path()).exitStatus, 0);
  expectBuildRefused("null", "ファイルではなく、デバイスです");
  EXPECT_EQ(fixtures::entryKind(folder.pathOf("null")), "device");
}

#else
// NUL is Windows' null device: dump writes through to it, build refuses it.
TEST(StagedocProgramTest, DumpWritesThroughToTheNullDeviceAndBuildRefusesIt) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  // No file called NUL exists or is created. The status is what shows that the dump was accepted;
  // the folder's listing at the end shows that nothing was left there.
  const auto dumped = runStagedoc({"dump", "a.cha", "-o", "NUL"}, folder.path());
  EXPECT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  const auto built = runStagedoc({"build", "--format", "character", "a.json", "NUL"}, folder.path());
  EXPECT_EQ(built.exitStatus, 73);
  EXPECT_EQ(built.standardError,
            redirectedOutputOf("NUL: 結果ファイルを書き込めません（ファイルではなく、デバイスです）。\n"));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.cha", "a.json"}));
}
#endif

#ifndef _WIN32
// stagedoc's standard output is its result: one that breaks (its reader
// gone) cannot be written, and no signal ends the run.
TEST(StagedocProgramTest, AStandardOutputWhoseReaderHasGoneIsOneThatCannotBeWritten) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  fixtures::ProgramStart broken;
  // Descriptor 1 is standard output. It is a pipe whose reading end is closed, so a write raises
  // SIGPIPE, which by default kills the process before it can report anything.
  broken.brokenPipes = {1};
  // Covers the commands that print text of different origin: a document, a list of texts, a
  // conversion for git, the help and the version. textconv belongs here although it ends with 0
  // for damaged input, because a lost output is a failure of another kind.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"dump", "a.cha"}, {"texts", "a.cha"}, {"textconv", "a.cha"}, {"--help"}, {"--version"}}) {
    const auto run = fixtures::runProgramAs(broken, STAGEDOC, folder.path(), arguments);
    EXPECT_EQ(run.exitStatus, 73) << arguments.front();
    EXPECT_EQ(run.standardError, "標準出力に書き込めません。\n") << arguments.front();
  }
  // Not used, it changes nothing.
  const auto toFile = fixtures::runProgramAs(broken, STAGEDOC, folder.path(), {"dump", "a.cha", "-o", "a.json"});
  // The broken stream counts only when it is written to: with -o the dump goes to the file and the
  // run succeeds.
  EXPECT_EQ(toFile.exitStatus, 0) << toFile.standardError;
  EXPECT_EQ(folder.read("a.json"), fixtures::bytesOf(runStagedoc({"dump", "a.cha"}, folder.path()).standardOutput));
}
#endif

TEST(StagedocProgramTest, TakesTheFormatFromTheName) {
  const TemporaryFolder folder;
  // A file name, an empty record to store under it, and the format name the dump must then carry.
  struct NameCase {
    std::string name;
    ByteBuffer bytes;
    std::string format;
  };
  // The two .dat files differ in format, so the ending alone cannot settle it. x.FLW shows that
  // the case of the ending does not matter, and .stg4_1010 that an ending may hold more than
  // letters.
  const std::vector<NameCase> cases = {
      {"ステージイベント.dat", writeRecordFile(StageEvent{}), "stageevent"},
      {"WorldMap(生成用).dat", writeRecordFile(WorldMap{}), "worldmap"},
      {"x.FLW", writeRecordFile(Flow{}), "flow"},
      {"Quilldor-1.stg4_1010", writeRecordFile(Stage{}), "stage"},
      {"a.cha", characterBytes("A"), "character"},
  };
  for (const auto& [name, bytes, format] : cases) {
    folder.write(name, bytes);
    // The dump states its format in the "format" key, which makes the program's choice visible
    // without looking inside it.
    const auto result = runStagedoc({"dump", name}, folder.path());
    EXPECT_NE(result.standardOutput.find("\"format\": \"" + format + "\""), std::string::npos) << name;
  }
}

TEST(StagedocProgramTest, DumpFailsAsTheToolsDoOnMissingAndMalformedFiles) {
  const TemporaryFolder folder;
  Character character;
  // One flow with one command puts the command at the end of the file, so that the 3 bytes cut off
  // below fall inside it. That is why the message is expected to name flow 0, command 0.
  character.flows.resize(1);
  character.flows[0].commands = {Command(1)};
  ByteBuffer truncated = writeRecordFile(character);
  truncated.resize(truncated.size() - 3);
  folder.write("短い.cha", truncated);
  const auto missing = runStagedoc({"dump", "ない.flw"}, folder.path());
  EXPECT_EQ(missing.exitStatus, 66);
  EXPECT_EQ(missing.standardError.rfind(redirectedOutputOf("ない.flw: "), 0), 0u) << missing.standardError;
  const auto malformed = runStagedoc({"dump", "短い.cha"}, folder.path());
  EXPECT_EQ(malformed.exitStatus, 65);
  EXPECT_EQ(malformed.standardError.rfind(redirectedOutputOf("短い.cha: "), 0), 0u);
  // The message gives the place twice: as an offset from the start of the file, and as the flow
  // and command being read. The offset's value is left open here.
  EXPECT_NE(malformed.standardError.find(redirectedOutputOf("先頭から ")), std::string::npos);
  EXPECT_NE(malformed.standardError.find(redirectedOutputOf("フロー 0、コマンド 0")), std::string::npos);
  EXPECT_EQ(malformed.standardOutput, "");
  // Nothing of a malformed file is shown or written, whichever way it goes.
  const auto toFile = runStagedoc({"dump", "短い.cha", "-o", "短い.json"}, folder.path());
  EXPECT_EQ(toFile.exitStatus, 65);
  EXPECT_EQ(toFile.standardError, malformed.standardError);
  // No JSON file, not even an empty one, so the record must be read in full before the output is
  // created.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"短い.cha"});
  // texts reads the file the same way and must give the same message. Showing the texts found
  // before the damage would look like a complete list.
  const auto texts = runStagedoc({"texts", "短い.cha"}, folder.path());
  EXPECT_EQ(texts.exitStatus, 65);
  EXPECT_EQ(texts.standardError, malformed.standardError);
  EXPECT_EQ(texts.standardOutput, "");
}

TEST(StagedocProgramTest, DumpHoldsEveryByteOfAFileNotInCanonicalForm) {
  const TemporaryFolder folder;
  ByteBuffer bytes = writeRecordFile(WorldMap{});
  // The offset comes to 44 + 4 + 4 = 52 bytes. A count of -3 reads as an empty list, so writing
  // the list back from its elements alone would give 0; the dump has to keep the number itself.
  storeInt32(bytes.data() + 44 + 4 + 4, -3);  // the record list's count
  // One more byte behind the end of the record, the second way in which a file can differ from
  // what the codec would write.
  bytes.push_back(0);
  folder.write("map.dat", bytes);
  const auto result = runStagedoc({"dump", "map.dat", "-o", "map.json"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  ASSERT_EQ(runStagedoc({"build", "map.json", "map2.dat"}, folder.path()).exitStatus, 0);
  // Equal bytes show that both oddities survived the way through JSON, which is what makes it
  // possible to edit a dump without losing anything else in the file.
  EXPECT_EQ(folder.read("map2.dat"), bytes);
}

// The bytes of a JSON file, which need not be valid UTF-8, and the complete error text without the
// last newline. A message of several lines lists several mistakes.
struct BuildErrorCase {
  std::string json;
  std::string message;
};

TEST(StagedocProgramTest, BuildRefusesABadDumpAndWritesNothing) {
  const TemporaryFolder folder;
  // Builds the expected lines for a flow without six of its keys. wordA is kept apart because many
  // cases supply it, rightly or wrongly, and a key that is present with a bad value is not
  // reported as missing too.
  std::string missingFlowKeysButWordA;
  for (const char* key : {"bytesA", "wordB", "text", "conditions", "auxRecords", "commands"}) {
    // The newline goes in front of each line but the first, so the text has none at its end and
    // can be joined to what a case adds.
    missingFlowKeysButWordA += (missingFlowKeysButWordA.empty() ? "" : "\n") + std::string("bad.json:1:1: /: キー \"") +
                               key + "\" がありません";
  }
  const std::string missingFlowKeys = "bad.json:1:1: /: キー \"wordA\" がありません\n" + missingFlowKeysButWordA;
  // Columns count characters, not bytes: in the case with プレイヤー the opening quote is at 28, the
  // five letters take 29 to 33, and the stray x is at 36. Missing keys are reported once the root
  // object has closed, so a syntax error inside it leaves them out, while text behind it does not.
  // Mistakes found before a syntax error are kept, as with format "map" and the trailing comma. A
  // long number is cut to 40 characters. The UTF-16 case needs its explicit length of 6, since its
  // bytes contain zeros.
  const std::vector<BuildErrorCase> cases = {
      {"{\n  \"format\": \"flow\",\n  x\n}",
       "bad.json:3:3: JSON として読めません: キーが \" で囲まれていません (JSON のキーは \"wordA\" のように書きます)"},
      {"{\"format\": \"flow\", \"wordA\": \"\xff\"}",
       "bad.json:1:30: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
      {"[]", "bad.json:1:1: /format: 形式 (stage|character|flow|worldmap|stageevent) の名前がありません"},
      {"{\"format\": \"map\"}",
       "bad.json:1:12: /format: 形式は stage|character|flow|worldmap|stageevent のどれかでなければなりません"},
      {"{\"format\": \"character\"}", "bad.json:1:12: /format: 形式が flow ではなく character です"},
      {"{\"format\": \"flow\"}", missingFlowKeys},
      // What no field holds, and the slips an editor makes, said as such.
      {"{\"format\": \"flow\", \"wordA\": 1e400}",
       missingFlowKeysButWordA +
           "\nbad.json:1:29: /wordA: 数 1e400 は大きすぎて、どのフィールドにも入りません (範囲外)"},
      {"{\"format\": \"flow\", \"x\": [0, -" + std::string(400, '9') + "]}",
       missingFlowKeys + "\nbad.json:1:20: /x: 不明なキーです\nbad.json:1:29: /x/1: 数 -" + std::string(39, '9') +
           "… は大きすぎて、どのフィールドにも入りません (範囲外)"},
      {"{\"format\": \"flow\",\n \"wordA\": 1,\n \"wordA\": 2}",
       missingFlowKeysButWordA +
           "\nbad.json:3:2: /wordA: キー \"wordA\" がこのオブジェクトに 2 度あります (1 度目は 2:2)"},
      {"{\"format\": \"flow\", \"wordA\": [1, 2,]}",
       "bad.json:1:35: JSON として読めません: 最後の要素の後ろにコンマがあります (JSON では書けません)"},
      {"{\"format\": \"flow\", // a flow\n}",
       "bad.json:1:20: JSON として読めません: コメントがあります (JSON にはコメントを書けません)"},
      {"{'format': 'flow'}",
       "bad.json:1:2: JSON として読めません: 文字列が ' で囲まれています (JSON の文字列は \" で囲みます)"},
      {std::string("\xff\xfe{\0\"\0", 6),
       "bad.json:1:1: JSON として読めません: UTF-16 で保存されたファイルです (UTF-8 で保存してください)"},
      {"{\"format\": \"flow\", \"text\": \"\x83\x76\x83\x8c\"}",
       "bad.json:1:29: JSON として読めません: Shift_JIS で保存されたファイルのようです (UTF-8 で保存してください)"},
      {"{\"format\": \"flow\", \"text\": \"プレイヤー\" x}",
       "bad.json:1:36: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
      // Every mistake that the text lets the build go on past, in the text's
      // order; a syntax error ends the list.
      {"{\"format\": \"flow\", \"wordA\": \"1\", \"x\": {\"a\": 1, \"a\": 2}}",
       missingFlowKeysButWordA +
           "\nbad.json:1:29: /wordA: -2147483648 から 2147483647 までの整数でなければなりませんが、文字列 \"1\" です"
           "\nbad.json:1:34: /x: 不明なキーです"
           "\nbad.json:1:48: /x/a: キー \"a\" がこのオブジェクトに 2 度あります (1 度目は 1:40)"},
      {"{\"format\": \"map\", \"x\": [1, 2,]}",
       "bad.json:1:12: /format: 形式は stage|character|flow|worldmap|stageevent のどれかでなければなりません\n"
       "bad.json:1:30: JSON として読めません: 最後の要素の後ろにコンマがあります (JSON では書けません)"},
      {"{\"format\": \"flow\"} {}",
       missingFlowKeys +
           "\nbad.json:1:20: JSON として読めません: JSON の値の後ろに余計なテキストがあります (ファイルに書ける値は 1 "
           "つです)"},
      {"", "bad.json:1:1: JSON として読めません (構文の誤りか、UTF-8 でないバイトがあります)"},
  };
  for (const BuildErrorCase& testCase : cases) {
    folder.write("bad.json", fixtures::bytesOf(testCase.json));
    // With --format flow a document that calls itself a character is a mistake in the JSON,
    // reported at its format value. This gives 65, unlike a clash between the output's name and
    // the JSON, which gives 64.
    const auto result = runStagedoc({"build", "--format", "flow", "bad.json", "out.flw"}, folder.path());
    EXPECT_EQ(result.exitStatus, 65) << testCase.message;
    EXPECT_EQ(result.standardError, redirectedOutputOf(testCase.message + "\n"));
    // Building goes on past a mistake to collect the others, but the output may not appear in any
    // of these cases.
    EXPECT_FALSE(folder.exists("out.flw"));
  }
  EXPECT_EQ(runStagedoc({"build", "none.json", "out.flw"}, folder.path()).exitStatus, 66);
  // A folder can exist under the input's name and still not be read as a file. It shares status 66
  // with a missing input, and the message tells the two apart.
  std::filesystem::create_directory(folder.pathOf("folder.json"));
  const auto folderGiven = runStagedoc({"build", "folder.json", "out.flw"}, folder.path());
  EXPECT_EQ(folderGiven.exitStatus, 66);
  EXPECT_EQ(folderGiven.standardError,
            redirectedOutputOf("folder.json: 入力ファイルを読み込めません（ファイルではなくフォルダーです）。\n"));
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.json"}, folder.path()).exitStatus, 0);
  // The JSON is valid and fits the name a.cha, so the absent folder is the one thing left to fail,
  // and it fails on the output side with 73.
  EXPECT_EQ(runStagedoc({"build", "a.json", "no-folder/a.cha"}, folder.path()).exitStatus, 73);
}

TEST(StagedocProgramTest, DiffPrintsEachDifferenceAndExitsLikeDiff) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  folder.write("b.cha", characterBytes("B"));
  const auto same = runStagedoc({"diff", "a.cha", "a.cha"}, folder.path());
  // The statuses follow the diff tool: 0 for no difference, 1 for some. Scripts rely on 1 not
  // being an error here.
  EXPECT_EQ(same.exitStatus, 0);
  EXPECT_EQ(same.standardOutput, "");
  const auto differ = runStagedoc({"diff", "a.cha", "b.cha"}, folder.path());
  EXPECT_EQ(differ.exitStatus, 1);
  EXPECT_EQ(differ.standardOutput, "/name: \"A\" → \"B\"\n");

  Character longer;
  longer.name = "A";
  // Adds a second flow with a nonzero wordA. The output has to start at /flows/1, which also
  // relies on the flow in characterBytes being equal to the default flow 0 here; otherwise a line
  // for /flows/0 would come first.
  longer.flows.resize(2);
  longer.flows[1].wordA = 5;
  folder.write("c.cha", writeRecordFile(longer));
  const auto grown = runStagedoc({"diff", "a.cha", "c.cha"}, folder.path());
  EXPECT_EQ(grown.exitStatus, 1);
  EXPECT_EQ(grown.standardOutput.rfind("+ /flows/1: {\"wordA\":5,", 0), 0u) << grown.standardOutput;
}

// Files whose bytes differ never compare as the same: their documents hold
// every byte.
TEST(StagedocProgramTest, DiffShowsBytesThatTheRecordDoesNotKeep) {
  const TemporaryFolder folder;
  const ByteBuffer original = characterBytes("A");
  // The variants form a grid: b and c have different bytes behind the same record, d has b's bytes
  // behind another name. Each pair below then differs in a known place, and b against d shows that
  // equal trailing bytes are not mentioned.
  ByteBuffer appended = original;
  appended.insert(appended.end(), {1, 2, 3});
  ByteBuffer otherAppended = original;
  otherAppended.insert(otherAppended.end(), {1, 2, 4});
  ByteBuffer renamedAppended = characterBytes("B");
  renamedAppended.insert(renamedAppended.end(), {1, 2, 3});
  ByteBuffer negativeCount = writeRecordFile(WorldMap{});
  storeInt32(negativeCount.data() + 44 + 4 + 4, -3);  // the record list's count
  ByteBuffer otherNegativeCount = negativeCount;
  // Both counts, -3 and -4, read as an empty list. If the document held the elements alone, the
  // two files would compare as the same although their bytes differ.
  storeInt32(otherNegativeCount.data() + 44 + 4 + 4, -4);
  folder.write("a.cha", original);
  folder.write("b.cha", appended);
  folder.write("c.cha", otherAppended);
  folder.write("d.cha", renamedAppended);
  folder.write("map.dat", writeRecordFile(WorldMap{}));
  folder.write("map-3.dat", negativeCount);
  folder.write("map-4.dat", otherNegativeCount);
  struct DiffCase {
    std::string first;
    std::string second;
    std::string output;
  };
  // Trailing bytes appear as one hexadecimal string, 1, 2, 3 as "010203", and an absent key as
  // (なし). An ordinary list is shown as an array, but one whose count does not match turns into an
  // object with count and elements, so normal against -3 changes the whole value and -3 against -4
  // the count alone.
  const std::vector<DiffCase> cases = {
      {"a.cha", "b.cha", "/bytesBehind: (なし) → \"010203\"\n"},
      {"b.cha", "c.cha", "/bytesBehind: \"010203\" → \"010204\"\n"},
      {"a.cha", "d.cha", "/name: \"A\" → \"B\"\n/bytesBehind: (なし) → \"010203\"\n"},
      {"b.cha", "d.cha", "/name: \"A\" → \"B\"\n"},
      {"map.dat", "map-3.dat", "/records: [] → {\"count\":-3,\"elements\":[]}\n"},
      {"map-3.dat", "map-4.dat", "/records/count: -3 → -4\n"},
  };
  for (const DiffCase& testCase : cases) {
    const auto result = runStagedoc({"diff", testCase.first, testCase.second}, folder.path());
    EXPECT_EQ(result.exitStatus, 1) << testCase.first << " " << testCase.second;
    EXPECT_EQ(result.standardOutput, testCase.output) << testCase.first << " " << testCase.second;
    EXPECT_EQ(result.standardError, "");
  }
  // Odd content alone is no difference: a file with trailing bytes still equals itself.
  EXPECT_EQ(runStagedoc({"diff", "b.cha", "b.cha"}, folder.path()).exitStatus, 0);
}

// Makes one flow for each word, in order, with the other fields left at their defaults. The flows
// can be told apart by wordA alone, which makes it plain which one a diff line is about. An empty
// list gives a character without added flows.
Character characterWithFlowWords(const std::vector<std::int32_t>& words) {
  Character character;
  for (const std::int32_t word : words) {
    character.flows.emplace_back().wordA = word;
  }
  return character;
}

// An inserted or removed element is one change, not a change of every
// element behind it; a text of several lines changes line by line.
TEST(StagedocProgramTest, DiffAlignsListsAndLines) {
  const TemporaryFolder folder;
  // The one-line JSON of a default flow whose wordA is 3, the element taken out between five.cha
  // and four.cha. It has to list the flow's fields in the dump's order, so a new field or another
  // order must be followed here.
  const std::string flow =
      "{\"wordA\":3,\"bytesA\":\"00000000000000000000\",\"wordB\":0,\"text\":{\"count\":0},"
      "\"conditions\":[],\"auxRecords\":[],\"commands\":[]}";
  folder.write("five.cha", writeRecordFile(characterWithFlowWords({1, 2, 3, 4, 5})));
  folder.write("four.cha", writeRecordFile(characterWithFlowWords({1, 2, 4, 5})));
  folder.write("changed.cha", writeRecordFile(characterWithFlowWords({1, 2, 9, 4, 5})));
  Character texts = characterWithFlowWords({1});
  // The number is the text's length in bytes: three lines of a letter, "\r" and "\n" make 9, and
  // the four lines below make 12. A number that disagreed with the text would add a difference of
  // its own.
  texts.flows[0].text = {9, "a\r\nb\r\nc\r\n"};
  folder.write("lines.cha", writeRecordFile(texts));
  texts.flows[0].text = {12, "a\r\nB\r\nc\r\nd\r\n"};
  folder.write("other-lines.cha", writeRecordFile(texts));
  struct DiffCase {
    std::string first;
    std::string second;
    std::string output;
  };
  // Taking 3 out of 1, 2, 3, 4, 5 is a single removal at index 2; comparing by position would
  // instead report 3 → 4 and 4 → 5 and then a lost element. Where 3 becomes 9 the neighbours still
  // match, so the flow is paired with its successor and the changed field alone is shown. For
  // texts, line numbers start at 1 and the line ends are part of the line.
  const std::vector<DiffCase> cases = {
      {"five.cha", "four.cha", "- /flows/2: " + flow + "\n"},
      {"four.cha", "five.cha", "+ /flows/2: " + flow + "\n"},
      {"five.cha", "changed.cha", "/flows/2/wordA: 3 → 9\n"},
      {"lines.cha", "other-lines.cha",
       "/flows/0/text: 2 行目: \"b\\r\\n\" → \"B\\r\\n\"\n+ /flows/0/text: 4 行目: \"d\\r\\n\"\n"},
  };
  for (const DiffCase& testCase : cases) {
    const auto result = runStagedoc({"diff", testCase.first, testCase.second}, folder.path());
    EXPECT_EQ(result.exitStatus, 1) << testCase.first << " " << testCase.second;
    EXPECT_EQ(result.standardOutput, testCase.output) << testCase.first << " " << testCase.second;
  }
}

// git's text conversion: a readable file as dump shows it; a damaged one as
// far as it reads, then the message and the rest in hex, ending with 0.
TEST(StagedocProgramTest, TextconvShowsEveryFileAndEndsWithZero) {
  const TemporaryFolder folder;
  const ByteBuffer bytes = writeRecordFile(characterWithFlowWords({1, 2}));
  folder.write("a.cha", bytes);
  const auto dumped = runStagedoc({"dump", "a.cha"}, folder.path());
  const auto converted = runStagedoc({"textconv", "a.cha"}, folder.path());
  EXPECT_EQ(converted.exitStatus, 0);
  // git shows this output in its own diffs, so it must be the same text that dump gives.
  EXPECT_EQ(converted.standardOutput, dumped.standardOutput);

  ByteBuffer damaged = bytes;
  // The cut falls in the second flow, yet the first is not shown either: the reader stops at the
  // list as a whole, as the offset worked out below confirms.
  damaged.resize(damaged.size() - 2);
  folder.write("damaged.cha", damaged);
  const auto refused = runStagedoc({"dump", "damaged.cha"}, folder.path());
  EXPECT_EQ(refused.exitStatus, 65);
  const auto shown = runStagedoc({"textconv", "damaged.cha"}, folder.path());
  EXPECT_EQ(shown.exitStatus, 0);
  // The list of two flows no longer fits: the document stops before it,
  // and dump's message (on standard error, in the console's encoding)
  // follows, then the bytes from where the reader stopped.
  const std::string before = dumped.standardOutput.substr(0, dumped.standardOutput.find(",\n  \"flows\": [")) + "\n";
  // Asserted and not just expected, because the positions used below are counted from the end of
  // this part.
  ASSERT_EQ(shown.standardOutput.rfind(before, 0), 0u) << shown.standardOutput;
  const std::size_t messageEnd = shown.standardOutput.find('\n', before.size());
  ASSERT_NE(messageEnd, std::string::npos);
  const std::string message = shown.standardOutput.substr(before.size(), messageEnd - before.size());
  // Ties the two commands together. The message inside the text is UTF-8, so it is passed through
  // redirectedOutputOf before it is compared with what dump wrote to standard error.
  EXPECT_EQ(refused.standardError, redirectedOutputOf(message + "\n"));
  // A default flow takes 34 bytes, and the two flows end the undamaged file, so the list's
  // elements start 68 bytes before its end.
  const std::size_t offset = bytes.size() - 2 * 34;  // behind the count
  EXPECT_EQ(message.rfind("damaged.cha: 先頭から " + std::to_string(offset) + " バイトの位置: "), 0u) << message;
  // The damaged file is 2 bytes shorter, which leaves 68 - 2 = 66 bytes from that offset to its
  // end. No byte is dropped between the document part and the hexadecimal part.
  EXPECT_EQ(shown.standardOutput.substr(messageEnd + 1)
                .rfind("(先頭から " + std::to_string(offset) + " バイトの位置からの 66 バイト、16 進数)\n", 0),
            0u)
      << shown.standardOutput;

  // dump refuses such a name with 64, but a text conversion that failed would make git's own
  // command fail. The bytes are shown instead: "A" is 41 and "B" is 42.
  folder.write("a.bin", fixtures::bytesOf("AB"));
  const auto unknown = runStagedoc({"textconv", "a.bin"}, folder.path());
  EXPECT_EQ(unknown.exitStatus, 0);
  EXPECT_EQ(unknown.standardOutput,
            "a.bin: 名前から形式がわからないので、バイトを 16 進数で示します。\n"
            "(先頭から 0 バイトの位置からの 2 バイト、16 進数)\n00000000: 41 42\n");
}

TEST(StagedocProgramTest, TextsListsEveryTextWithItsPath) {
  const TemporaryFolder folder;
  Character character;
  character.name = "\x90\x58";  // "森"
  character.flows.resize(1);
  character.flows[0].text = {3, std::string("ab\0", 3)};
  // The next line uses payload() at once, so the number has to be that of a command whose payload
  // has a text.
  character.flows[0].commands = {Command(19)};
  // The byte FF is not valid in Shift_JIS, so the text cannot be turned into UTF-8 without loss.
  // The whole text is then given as its bytes in hexadecimal, 82 A0 0D 0A FF, including the part
  // that could have been read.
  character.flows[0].commands[0].payload()->setText("\x82\xa0\r\n\xff");
  folder.write("a.cha", writeRecordFile(character));
  const auto result = runStagedoc({"texts", "a.cha"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput,
            "/name: \"森\"\n"
            "/flows/0/text: \"ab\\u0000\"\n"
            "/flows/0/commands/0/payload/text: {\"sjis\": \"82A00D0AFF\"}\n");
}

}  // namespace
}  // namespace stagegen

namespace stagegen {
namespace {

// Sets the time of `older` one minute before that of `newer`.
void makeOlderThan(const std::filesystem::path& older, const std::filesystem::path& newer) {
  // Changes the first file alone and reads the second one's time, so both must exist. A whole
  // minute keeps the order clear even on a file system that stores coarse times.
  std::filesystem::last_write_time(older, std::filesystem::last_write_time(newer) - std::chrono::minutes(1));
}

// A file dropped onto stagedoc.exe (or opened with it) arrives as its full
// path, alone: a binary file becomes its JSON beside it, and that JSON,
// dropped in turn, becomes the binary file again.
TEST(StagedocProgramTest, ALoneFileIsDumpedBesideItAndItsJsonBuiltBack) {
  const TemporaryFolder folder;
  // The program runs in this second folder while the files lie in the first. It must stay empty,
  // which shows that results go beside the file and not into the working folder.
  const TemporaryFolder elsewhere;
  const ByteBuffer original = characterBytes("ドロップ");
  folder.write("キャラ.cha", original);
  // Takes the path as UTF-8 and copies it into a plain string for the argument list; string()
  // would use the system's code page on Windows and could lose the Japanese name.
  const std::u8string fullPath = (folder.path() / std::filesystem::path(u8"キャラ.cha")).u8string();
  const std::string binary(fullPath.begin(), fullPath.end());

  const auto dumped = runStagedoc({binary}, elsewhere.path());
  EXPECT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  EXPECT_EQ(dumped.standardOutput, "");
  EXPECT_EQ(dumped.standardError, "");
  ASSERT_EQ(runStagedoc({"dump", "キャラ.cha", "-o", "期待.json"}, folder.path()).exitStatus, 0);
  // .json is added to the full name and does not replace .cha. The way back therefore needs just
  // to remove it, and the remaining name tells the format.
  EXPECT_EQ(folder.read("キャラ.cha.json"), folder.read("期待.json"));
  EXPECT_TRUE(elsewhere.entries().empty());

  // Overwrites the binary file with other bytes, so the original can come back only from the JSON.
  // The write also makes this file the newer one, which would stop the conversion, hence the
  // change of time that follows.
  folder.write("キャラ.cha", fixtures::bytesOf("壊れた"));
  makeOlderThan(folder.path() / std::filesystem::path(u8"キャラ.cha"),
                folder.path() / std::filesystem::path(u8"キャラ.cha.json"));
  const auto built = runStagedoc({binary + ".json"}, elsewhere.path());
  EXPECT_EQ(built.exitStatus, 0) << built.standardError;
  EXPECT_EQ(folder.read("キャラ.cha"), original);
  EXPECT_TRUE(elsewhere.entries().empty());
}

// The converted file changed after the one it was made from (a JSON edited,
// a binary file saved again by the editor): converting again would lose
// that, so nothing is written, and the message says which file to drop.
TEST(StagedocProgramTest, ALoneFileIsNotConvertedOverANewerResult) {
  // The file that is dropped, the one on the other side of the pair that is newer, and the message
  // in full. It starts with the newer file, since that is the one left unwritten.
  struct Case {
    const char* dropped;
    const char* newer;
    const char* message;
  };
  const Case cases[] = {
      {"キャラ.cha", "キャラ.cha.json",
       "キャラ.cha.json: キャラ.cha より新しいので、上書きしませんでした（JSON の編集が失われないように）。JSON を "
       "キャラ.cha に戻すには、キャラ.cha.json をドロップしてください。\n"},
      {"キャラ.cha.json", "キャラ.cha",
       "キャラ.cha: キャラ.cha.json より新しいので、上書きしませんでした（キャラ.cha の変更が失われないように）。"
       "キャラ.cha の JSON を作り直すには、キャラ.cha をドロップしてください。\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.dropped);
    const TemporaryFolder folder;
    folder.write("キャラ.cha", characterBytes("A"));
    ASSERT_EQ(runStagedoc({"dump", "キャラ.cha", "-o", "キャラ.cha.json"}, folder.path()).exitStatus, 0);
    ByteBuffer edited = folder.read("キャラ.cha.json");
    // A space at the end keeps the JSON valid but makes it differ from a fresh dump. With the
    // binary file rewritten too, a conversion in either direction would change one of the two
    // files and be noticed.
    edited.push_back(' ');
    folder.write("キャラ.cha.json", edited);
    const ByteBuffer saved = characterBytes("B");
    folder.write("キャラ.cha", saved);
    const std::filesystem::path newer =
        folder.path() / std::filesystem::path(reinterpret_cast<const char8_t*>(test.newer));
    const std::filesystem::path dropped =
        folder.path() / std::filesystem::path(reinterpret_cast<const char8_t*>(test.dropped));
    makeOlderThan(dropped, newer);

    const auto result = runStagedoc({test.dropped}, folder.path());
    // Counts as a result that cannot be written, not as a wrong command line: the same drop would
    // work if the times were the other way round.
    EXPECT_EQ(result.exitStatus, 73);
    EXPECT_EQ(result.standardError, redirectedOutputOf(test.message));
    EXPECT_EQ(folder.read("キャラ.cha.json"), edited);
    EXPECT_EQ(folder.read("キャラ.cha"), saved);
  }
}

// A JSON is a name in front of ".json", in either case; any other file is
// dumped, and a name of no known kind is refused.
TEST(StagedocProgramTest, ALoneFileIsBuiltWhenItsNameEndsInJson) {
  struct Case {
    const char* dropped;
    const char* written;  // nothing when refused
  };
  // c.json.cha has .json in the middle, not at the end, so it is an ordinary character file and
  // gets a second ending. The name .json has nothing in front of the ending and json has no dot,
  // so neither names a binary file to build.
  const Case cases[] = {
      {"a.cha.JSON", "a.cha"}, {"b.cha.Json", "b.cha"}, {"c.json.cha", "c.json.cha.json"},
      {".json", nullptr},      {"json", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.dropped);
    const TemporaryFolder folder;
    folder.write("x.cha", characterBytes("A"));
    ASSERT_EQ(runStagedoc({"dump", "x.cha", "-o", "x.json"}, folder.path()).exitStatus, 0);
    const std::string dropped = test.dropped;
    // Matches the two spellings that the JSON cases use. The lower-case names are left out on
    // purpose of the setup: c.json.cha must hold a record, and for the two refused names the
    // content does not matter.
    const bool json = dropped.find("JSON") != std::string::npos || dropped.find("Json") != std::string::npos;
    folder.write(dropped, folder.read(json ? "x.json" : "x.cha"));
    const auto result = runStagedoc({dropped}, folder.path());
    if (test.written == nullptr) {
      EXPECT_EQ(result.exitStatus, 64);
      EXPECT_EQ(result.standardError,
                redirectedOutputOf(dropped + ": stagedoc で変換できるのは、名前が .stg4_1010、.cha、.flw、.dat "
                                             "で終わるファイルと、その名前に .json を付けた JSON のファイルです。\n"));
      // The three are x.cha, x.json and the dropped file itself, so a refusal created nothing.
      EXPECT_EQ(folder.entries().size(), 3u);
    } else {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      // Crosswise: a dropped JSON must give the record's bytes, a dropped record the JSON's.
      EXPECT_EQ(folder.read(test.written), folder.read(json ? "x.cha" : "x.json"));
    }
  }
}

// Saved within the same second, as a file system with coarse times shows a
// conversion made right after its source: not newer, so converted.
TEST(StagedocProgramTest, ALoneFileIsConvertedOverAResultOfTheSameTime) {
  const TemporaryFolder folder;
  folder.write("a.cha", characterBytes("A"));
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "a.cha.json"}, folder.path()).exitStatus, 0);
  // The JSON still holds "A" while the binary file now holds "B", so a run that skipped the
  // conversion would leave a result that differs from the fresh dump made at the end.
  folder.write("a.cha", characterBytes("B"));
  std::filesystem::last_write_time(folder.pathOf("a.cha.json"),
                                   std::filesystem::last_write_time(folder.pathOf("a.cha")));
  const auto result = runStagedoc({"a.cha"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  ASSERT_EQ(runStagedoc({"dump", "a.cha", "-o", "b.json"}, folder.path()).exitStatus, 0);
  EXPECT_EQ(folder.read("a.cha.json"), folder.read("b.json"));
}

TEST(StagedocProgramTest, ALoneNameThatIsNoFileIsStillAUsageError) {
  const TemporaryFolder folder;
  const auto result = runStagedoc({"ない.cha"}, folder.path());
  // An explicit dump of a missing file gives 66. A lone word that is neither a command nor an
  // existing file cannot be taken for an input, so it is refused as a command line.
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_TRUE(folder.entries().empty());
}

// A folder dropped converts each of its files as the newer side of its pair
// says, lists what it wrote with the sizes and names what it left; several
// files dropped are each converted as one alone is.
TEST(StagedocProgramTest, AFolderOrSeveralFilesDroppedAreEachConverted) {
  const TemporaryFolder folder;
  const TemporaryFolder elsewhere;
  // Sets up one file for each outcome: a.cha has no JSON and is dumped, b.cha is older than its
  // JSON and is rebuilt, c.flw.json holds a character under a flow's name and fails, and notes.txt
  // is left alone.
  folder.write("a.cha", characterBytes("A"));
  folder.write("b.cha", characterBytes("B"));
  ASSERT_EQ(runStagedoc({"dump", "b.cha", "-o", "b.cha.json"}, folder.path()).exitStatus, 0);
  folder.write("b.cha", characterBytes("old"));
  makeOlderThan(folder.path() / "b.cha", folder.path() / "b.cha.json");
  folder.write("c.cha", characterBytes("C"));
  ASSERT_EQ(runStagedoc({"dump", "c.cha", "-o", "c.flw.json", "--format", "character"}, folder.path()).exitStatus, 0);
  // Removed so that the folder offers c.flw.json by itself; c.cha would be converted too and add a
  // line to the output.
  std::filesystem::remove(folder.path() / "c.cha");
  folder.write("notes.txt", fixtures::bytesOf("x"));
  // The size in bytes of the JSON that the drop will write for a.cha, taken from an ordinary dump
  // since both give the same text.
  const std::string a = std::to_string(runStagedoc({"dump", "a.cha"}, folder.path()).standardOutput.size());

  const auto dropped = runStagedoc({folder.path().string()}, elsewhere.path());
  EXPECT_EQ(dropped.exitStatus, 64) << dropped.standardError;  // the flow's JSON holds a character
  // The files are reported in the order of their names, by name without the folder. The failure of
  // c.flw goes to standard error, and notes.txt, which comes after it, is still reported: one
  // failure does not end the run.
  EXPECT_EQ(dropped.standardOutput,
            redirectedOutputOf("a.cha.json を書き込みました（" + a + " バイト）。\nb.cha を書き込みました（" +
                               std::to_string(characterBytes("B").size()) +
                               " バイト）。\nnotes.txt: 変換できる種類のファイルではないので、"
                               "そのままにしました。\n"));
  EXPECT_NE(dropped.standardError.find("c.flw: "), std::string::npos) << dropped.standardError;
  EXPECT_NE(dropped.standardError.find(redirectedOutputOf("変換できなかったファイルが 1 個あります")),
            std::string::npos)
      << dropped.standardError;
  EXPECT_EQ(folder.read("b.cha"), characterBytes("B"));
  EXPECT_TRUE(elsewhere.entries().empty());

  std::filesystem::remove(folder.path() / "c.flw.json");
  // The first drop created a.cha.json. Setting a.cha back makes that JSON the newer side, so a.cha
  // must be refused this time while b.cha is converted in the same run; the status is that of the
  // failure.
  makeOlderThan(folder.path() / "a.cha", folder.path() / "a.cha.json");
  const auto files = runStagedoc({"a.cha", "b.cha"}, folder.path());
  EXPECT_EQ(files.exitStatus, 73);  // a.cha.json is newer
  EXPECT_NE(files.standardError.find(redirectedOutputOf("a.cha.json: a.cha より新しいので")), std::string::npos)
      << files.standardError;
  EXPECT_NE(files.standardOutput.find(redirectedOutputOf("b.cha.json を書き込みました")), std::string::npos)
      << files.standardOutput;
}

// A command is a command even where a file bears its name.
TEST(StagedocProgramTest, ACommandIsNoDropBesideAFileOfItsName) {
  const TemporaryFolder folder;
  // A valid record under the command's own name, so nothing but the order of the checks decides
  // between running the command and converting the file.
  folder.write("dump", characterBytes("A"));
  folder.write("a.cha", characterBytes("A"));
  const auto result = runStagedoc({"dump", "a.cha"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput.rfind("{\n  \"format\": \"character\"", 0), 0U) << result.standardOutput;
  // A conversion of the file named dump would have added a third entry.
  EXPECT_EQ(folder.entries().size(), 2U);
}

// In a folder, the newer side of a pair is converted: a JSON no newer than
// its binary file is the binary file's.
TEST(StagedocProgramTest, AFolderDroppedConvertsTheNewerSideOfEachPair) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.pathOf("g"));
  // Each JSON is made from "old" and the binary file then gets new content. The direction taken
  // shows in the result: building from the JSON would bring "old" back, dumping gives the new
  // name.
  for (const char* name : {"a", "b"}) {
    const std::string binary = std::string("g/") + name + ".cha";
    folder.write(binary, characterBytes("old"));
    ASSERT_EQ(runStagedoc({"dump", binary, "-o", binary + ".json"}, folder.path()).exitStatus, 0);
    folder.write(binary, characterBytes(name));
  }
  // a.cha newer than its JSON, b.cha of the same time.
  makeOlderThan(folder.pathOf("g/a.cha.json"), folder.pathOf("g/a.cha"));
  // Equal times go to the binary file, so a copy that lost its exact times cannot overwrite a
  // record with an outdated JSON.
  std::filesystem::last_write_time(folder.pathOf("g/b.cha.json"),
                                   std::filesystem::last_write_time(folder.pathOf("g/b.cha")));
  // The folder is given with a slash at its end, which must not keep it from being recognised.
  const auto dropped = runStagedoc({"g/"}, folder.path());
  EXPECT_EQ(dropped.exitStatus, 0) << dropped.standardError;
  for (const char* name : {"a", "b"}) {
    const std::string binary = std::string("g/") + name + ".cha";
    EXPECT_EQ(folder.read(binary), characterBytes(name)) << name;
    // Written next to g and not into it, so the comparison file is no part of the folder that was
    // converted.
    ASSERT_EQ(runStagedoc({"dump", binary, "-o", "expected.json"}, folder.path()).exitStatus, 0);
    EXPECT_EQ(folder.read(binary + ".json"), folder.read("expected.json")) << name;
  }
}

// An option is never a file to convert, even where a file of that name is there.
TEST(StagedocProgramTest, AnOptionIsNoFileDropped) {
  const TemporaryFolder folder;
  // The file exists and holds a valid character, so the leading dash is the one reason left for
  // the refusal.
  folder.write("-x.cha", characterBytes("A"));
  const auto option = runStagedoc({"-x.cha"}, folder.path());
  EXPECT_EQ(option.exitStatus, 64);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"-x.cha"}));
}

TEST(StagedocProgramTest, AFileOfNoKindThatConvertsNamesTheKindsThatDo) {
  const TemporaryFolder folder;
  // Given alone, a file of unknown kind is an error with a message on standard error. Found inside
  // a dropped folder, the same file is merely listed as left alone.
  folder.write("notes.txt", fixtures::bytesOf("x"));
  const auto result = runStagedoc({"notes.txt"}, folder.path());
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_EQ(result.standardError,
            redirectedOutputOf("notes.txt: stagedoc で変換できるのは、名前が .stg4_1010、.cha、.flw、.dat で終わる"
                               "ファイルと、その名前に .json を付けた JSON のファイルです。\n"));
  EXPECT_EQ(folder.entries().size(), 1U);
}

TEST(StagedocProgramTest, TheWindowsHelpSwitchesAreHelp) {
  const TemporaryFolder folder;
  // These are accepted on every platform, though "/h" could also be a path on systems that use
  // slashes. The start of the usage text is checked, so an error that merely mentions the help
  // would not pass.
  for (const char* option : {"-?", "/?", "/h", "/H"}) {
    const auto result = runStagedoc({option}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << option;
    EXPECT_TRUE(result.standardOutput.starts_with(redirectedOutputOf("使い方: stagedoc"))) << option;
  }
}

}  // namespace
}  // namespace stagegen
