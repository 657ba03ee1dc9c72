/*
 * Runs the real git on small repositories whose diff driver is stagedoc, and checks the text that
 * git prints for changed binary files. A test writes a file built from the record types, commits
 * it, writes a changed version and searches the output of git diff, show or log. Each repository
 * lives in its own temporary folder and is configured locally, so tests do not affect one another.
 * The driver must be configured before the first diff, and without git the tests skip themselves.
 * The whole suite is left out on Windows, since it relies on a POSIX shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chara/character.hpp"
#include "codec/record_file.hpp"
#include "files/host_file.hpp"
#include "stagefile/stage_file.hpp"
#include "support/byte_builder.hpp"
#include "support/temporary_folder.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

using fixtures::TemporaryFolder;

#ifndef _WIN32
// Runs a shell command in `folder`; its standard output.
std::string outputOf(const std::filesystem::path& folder, const std::string& command) {
  // The output file lies beside the folder, not in it, so that git add -A never commits it and git
  // does not see it as a change.
  const std::filesystem::path output = folder / ".." / (folder.filename().string() + ".out");
  // The redirection belongs to the last command of a && chain, so the command whose output is
  // wanted has to come last. Error output is merged in, which lets tests look for git's "fatal" in
  // the same string.
  const std::string line = "cd '" + folder.string() + "' && " + command + " > '" + output.string() + "' 2>&1";
  const int status = std::system(line.c_str());
  const ByteBuffer bytes = readInputFile(output);
  std::filesystem::remove(output);
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
  // in a function that returns a string. The test therefore goes on after a failed command, with
  // its output in the message.
  EXPECT_EQ(status, 0) << command << "\n" << std::string(bytes.begin(), bytes.end());
  return std::string(bytes.begin(), bytes.end());
}

ByteBuffer stageNamed(const std::string& name) {
  Stage stage;
  stage.stageText = {static_cast<std::int32_t>(name.size() + 1), name + std::string(1, '\0')};
  return writeRecordFile(stage);
}

// The setting of git for the text of each form: the README's (2), and the
// one that the README gave before (1), which keeps working.
enum class Form { dump, placed };

// A repository of its own with the setting of `form`.
void setUpRepository(const TemporaryFolder& folder, Form form = Form::placed) {
  // Made absolute because git starts the program from within the repository, where a relative path
  // would lead elsewhere.
  const std::filesystem::path stagedoc = std::filesystem::absolute(STAGEDOC);
  // A commit needs a name and an address; setting them in the repository keeps the test
  // independent of the machine's own git settings.
  outputOf(folder.path(), "git init -q . && git config user.name Tester && git config user.email t@example.com");
  if (form == Form::placed) {
    // Two layers of quotes: the shell strips the single ones, and git keeps the double ones in the
    // setting, so that a program path with spaces still holds together when git runs it with the
    // file's name added.
    outputOf(folder.path(), "git config diff.stagedoc.textconv '\"" + stagedoc.string() + "\" textconv --form 2'");
    // git puts the captured group into the hunk header. Here it is the place behind "  # ", for
    // example /flows/2.
    outputOf(folder.path(), "git config diff.stagedoc.xfuncname '  # (/.*)$'");
  } else {
    outputOf(folder.path(), "git config diff.stagedoc.textconv '\"" + stagedoc.string() + "\" textconv'");
    // Matches a name line at any indentation and captures its value without the comma that may
    // follow, so that "name": "Boss", gives "Boss" with its quotes.
    outputOf(folder.path(), "git config diff.stagedoc.xfuncname '^ *\"name\": (.*[^,]),?$'");
  }
  // Binds the file patterns to the driver. Without this, git would treat the files as binary and
  // never call stagedoc for them.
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
  // Left uncommitted at first, so that git diff compares the working tree with the index; the
  // commit further down then lets git log show the same change from history.
  folder.write("Quilldor-1(生成用).stg4_1010", stageNamed("Castle"));

  const std::string diff = outputOf(folder.path(), "git diff");
  // The removed and added lines must be adjacent, and the line breaks at both ends pin them as
  // whole lines.
  EXPECT_NE(diff.find("\n-  \"stageText\": \"Forest\\u0000\",\n+  \"stageText\": \"Castle\\u0000\",\n"),
            std::string::npos)
      << diff;
  // This is what git prints when it has no text to compare, so its absence shows that the
  // conversion took place.
  EXPECT_EQ(diff.find("Binary files"), std::string::npos);

  outputOf(folder.path(), "git commit -q -a -m second");
  const std::string log = outputOf(folder.path(), "git log -p");
  EXPECT_NE(log.find("+  \"stageText\": \"Castle\\u0000\",\n"), std::string::npos) << log;
}

// Two results with the same name differ only in the last flow's wordA, far from the name in the
// dumped text. That makes the place of the change predictable: /flows/2/wordA.
ByteBuffer characterWithFlows(const std::string& name, std::int32_t lastFlowWord) {
  Character character;
  character.name = name;
  character.flows.resize(3);
  character.flows[2].wordA = lastFlowWord;
  return writeRecordFile(character);
}

// With the setting that the README gave before, a hunk inside a character is
// headed by the character's name.
TEST(GitTextconvTest, TheEarlierSettingHeadsAHunkWithTheCharactersName) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  setUpRepository(folder, Form::dump);
  folder.write("boss.cha", characterWithFlows("Boss", 1));
  outputOf(folder.path(), "git add -A && git commit -q -m first");
  folder.write("boss.cha", characterWithFlows("Boss", 2));
  const std::string diff = outputOf(folder.path(), "git diff");
  // The changed word lies below the name by more than a hunk's context, so git has to find the
  // name by searching upwards with the configured pattern.
  EXPECT_NE(diff.find(" @@ \"Boss\"\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("\n-      \"wordA\": 1,\n+      \"wordA\": 2,\n"), std::string::npos) << diff;
}

// The place of each changed line of a diff: the last note ("  # ...") at or
// above it in its hunk, or else the hunk's header.
std::vector<std::string> placesOfChangedLines(const std::string& diff) {
  std::vector<std::string> places;
  std::string place;
  std::size_t start = 0;
  while (start < diff.size()) {
    std::size_t end = diff.find('\n', start);
    // A last line without a line break runs to the end of the text; start then passes the size and
    // ends the loop.
    end = end == std::string::npos ? diff.size() : end;
    const std::string line = diff.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("@@")) {
      // The search starts behind the opening @@ to find the closing one: "@@ -10,7 +10,7 @@
      // /flows/1" gives /flows/1. A header with nothing behind it gives an empty place.
      const std::size_t header = line.find("@@ ", 2);
      place = header == std::string::npos ? "" : line.substr(header + 3);
      continue;
    }
    // The file header lines also begin with + or - and would otherwise count as changes.
    if (line.starts_with("+++") || line.starts_with("---") || line.empty()) {
      continue;
    }
    // Context lines move the place as well as changed ones, and the note is read before the line
    // is recorded, so a changed line that opens an element gets that element's own place. Adding 4
    // skips the two spaces, the # and the space but keeps the slash.
    if (const std::size_t note = line.rfind("  # /"); note != std::string::npos) {
      place = line.substr(note + 4);
    }
    if (line[0] == '+' || line[0] == '-') {
      places.push_back(place);
    }
  }
  return places;
}

// The three flows and their commands are identical, so their content cannot tell them apart in a
// diff; only the notes can. This is what makes a wrong place show up in the test.
Character characterNamed(const std::string& name) {
  Character character;
  character.name = name;
  character.triplets[1].shortValue = 3;
  character.flows.resize(3);
  for (Flow& flow : character.flows) {
    flow.conditions.resize(2);
    flow.commands = {Command(19), Command(19), Command(19)};
    for (Command& command : flow.commands) {
      command.payload()->setText("text");
    }
  }
  return character;
}

// Each count is set by hand to match the length of its list; keep the two in step when adding
// elements.
Stage stageOfCharacters() {
  Stage stage;
  stage.palette.characters.elements = {characterNamed("A"), characterNamed("B"), characterNamed("C")};
  stage.palette.characters.count = 3;
  stage.palette.pieces.elements.resize(2);
  stage.palette.pieces.count = 2;
  return stage;
}

WorldMap worldMapOfEvents() {
  WorldMap map;
  map.records.resize(2);
  map.events.resize(3);
  for (StageEvent& event : map.events) {
    event.records.resize(2);
  }
  return map;
}

// Every changed line of git's diff says which element it belongs to, also
// where the element's first line is among the hunk's context and git's own
// header would name the element before it.
TEST(GitTextconvTest, EveryChangedLineNamesItsElement) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  struct Case {
    const char* what;
    const char* file;
    ByteBuffer before;
    ByteBuffer after;
    // The place of every changed line: the element, or one inside it; a
    // place that ends with a space is the start of every place.
    std::string place;
  };
  // Both sides of a case are built afresh by the same helper, so that the files differ in nothing
  // but the change passed in.
  const auto stageWith = [](auto change) {
    Stage stage = stageOfCharacters();
    change(stage);
    return writeRecordFile(stage);
  };
  const auto characterWith = [](auto change) {
    Character character = characterNamed("Boss");
    change(character);
    return writeRecordFile(character);
  };
  const auto flowWith = [](auto change) {
    // A copy, not a reference: the character that holds the flow is a temporary and is gone after
    // this statement.
    Flow flow = characterNamed("").flows[0];
    change(flow);
    return writeRecordFile(flow);
  };
  const auto mapWith = [](auto change) {
    WorldMap map = worldMapOfEvents();
    change(map);
    return writeRecordFile(map);
  };
  const auto eventWith = [](auto change) {
    StageEvent event = worldMapOfEvents().events[0];
    change(event);
    return writeRecordFile(event);
  };
  // Changes nothing, and so gives the "before" side of each case.
  const auto same = [](auto&) {};
  // A field behind a list must be placed at "/" again, not in the list's last element. Renaming
  // character 0 gives two places, one with "A" on the removed lines and one with "Z" on the added
  // ones, so that case ends with a space and compares only the start.
  const std::vector<Case> cases = {
      {"a character's first field", "s.stg4_1010", stageWith(same),
       stageWith([](Stage& s) { s.palette.characters.elements[1].wordA = 5; }), "/palette/characters/1 \"B\""},
      {"a command deep in a character", "s.stg4_1010", stageWith(same),
       stageWith([](Stage& s) { s.palette.characters.elements[2].flows[1].commands[2].payload()->setText("new"); }),
       "/palette/characters/2 \"C\" /flows/1/commands/2"},
      {"a character's name", "s.stg4_1010", stageWith(same),
       stageWith([](Stage& s) { s.palette.characters.elements[0].name = "Z"; }), "/palette/characters/0 "},
      {"a field behind the characters", "s.stg4_1010", stageWith(same), stageWith([](Stage& s) { s.sectionValue = 9; }),
       "/"},
      {"a piece", "s.stg4_1010", stageWith(same), stageWith([](Stage& s) { s.palette.pieces.elements[1].wordA = 4; }),
       "/palette/pieces/1"},
      {"a flow's first field", "c.cha", characterWith(same), characterWith([](Character& c) { c.flows[2].wordA = 8; }),
       "/flows/2"},
      {"a triplet", "c.cha", characterWith(same), characterWith([](Character& c) { c.triplets[2].firstByte = 1; }),
       "/triplets/2"},
      {"a field behind the triplets", "c.cha", characterWith(same), characterWith([](Character& c) { c.shortB = 2; }),
       "/"},
      {"a condition", "f.flw", flowWith(same), flowWith([](Flow& f) { f.conditions[1].value = 3; }), "/conditions/1"},
      {"a flow's command", "f.flw", flowWith(same), flowWith([](Flow& f) { f.commands[0].payload()->setText("x"); }),
       "/commands/0"},
      {"a world map event's record", "map.dat", mapWith(same),
       mapWith([](WorldMap& m) { m.events[1].records[0].text1 = "t"; }), "/events/1/records/0"},
      {"a world map field behind its lists", "map.dat", mapWith(same), mapWith([](WorldMap& m) { m.numbers = {1}; }),
       "/"},
      {"a stage event's record", "ステージイベント.dat", eventWith(same),
       eventWith([](StageEvent& e) { e.records[1].values[0] = 2; }), "/records/1"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const TemporaryFolder folder;
    setUpRepository(folder);
    folder.write(test.file, test.before);
    outputOf(folder.path(), "git add -A && git commit -q -m first");
    folder.write(test.file, test.after);
    const std::string diff = outputOf(folder.path(), "git diff");
    const std::vector<std::string> places = placesOfChangedLines(diff);
    // Without this check, a diff with no changed lines would pass, because the loop below would
    // have nothing to test.
    EXPECT_FALSE(places.empty()) << diff;
    for (const std::string& place : places) {
      // The character behind the expected place must be a space or a slash, so /flows/2 accepts
      // /flows/2/commands/0 but not /flows/20. For the same reason "/" does not accept /flows/2.
      const bool inside = test.place.ends_with(' ') ? place.starts_with(test.place)
                                                    : place == test.place || place.starts_with(test.place + " ") ||
                                                          place.starts_with(test.place + "/");
      EXPECT_TRUE(inside) << place << "\n" << diff;
    }
  }
}

// git's external diff: the README's setting, with the real git, for a file
// changed, added, removed, and damaged on one side; git goes on through every
// one of them (an external diff that fails stops it).
TEST(GitTextconvTest, TheExternalDiffShowsEveryKindOfChange) {
  if (!gitIsInstalled()) {
    GTEST_SKIP() << "git is not installed";
  }
  const TemporaryFolder folder;
  setUpRepository(folder);
  const std::filesystem::path stagedoc = std::filesystem::absolute(STAGEDOC);
  // This setting takes precedence over textconv in git diff. git show and git log use it only with
  // --ext-diff, hence the option in the commands below.
  outputOf(folder.path(), "git config diff.stagedoc.command '\"" + stagedoc.string() + "\" diff --git'");
  const ByteBuffer whole = characterWithFlows("Boss", 1);
  ByteBuffer damaged = whole;
  // Five bytes fewer cut into the flows at the end, so everything before them still reads.
  damaged.resize(damaged.size() - 5);
  folder.write("changed.cha", whole);
  folder.write("removed.cha", whole);
  folder.write("damaged.cha", whole);
  outputOf(folder.path(), "git add -A && git commit -q -m first");
  folder.write("changed.cha", characterWithFlows("Boss", 2));
  std::filesystem::remove(folder.path() / "removed.cha");
  folder.write("added.cha", characterWithFlows("New", 1));
  folder.write("damaged.cha", damaged);
  outputOf(folder.path(), "git add -A && git commit -q -m second");

  // Only fragments are listed, since the rest of each output depends on the command. A changed
  // file gives one line per value, an added or removed one its whole dump, and the damaged one its
  // error message as an added line.
  const std::vector<std::string> expected = {
      "diff --stagedoc a/changed.cha b/changed.cha\n/flows/2/wordA: 1 → 2\n",
      "diff --stagedoc a/added.cha b/added.cha\n新しいファイル\n+{  # /\n+  \"format\": \"character\",\n",
      "diff --stagedoc a/removed.cha b/removed.cha\n削除されたファイル\n-{  # /\n",
      "\n+damaged.cha: 先頭から 156 バイトの位置: フローの件数 3 は",
      "\n-    }\n-  ]  # /\n-}\n",
  };
  for (const char* command : {"git diff HEAD~1", "git show --ext-diff", "git log -p --ext-diff"}) {
    const std::string output = outputOf(folder.path(), command);
    EXPECT_EQ(output.find("fatal"), std::string::npos) << command << "\n" << output;
    for (const std::string& part : expected) {
      EXPECT_NE(output.find(part), std::string::npos) << command << ": " << part << "\n" << output;
    }
  }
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
  // boss.cha comes before other.cha in the diff, so finding the 7 further down proves that git
  // went on past the damaged file.
  folder.write("other.cha", characterWithFlows("Other", 7));
  outputOf(folder.path(), "git commit -q -a -m damaged");

  for (const char* command : {"git diff HEAD~1", "git show", "git log -p"}) {
    const std::string output = outputOf(folder.path(), command);
    EXPECT_EQ(output.find("fatal"), std::string::npos) << command << "\n" << output;
    EXPECT_NE(output.find("+      \"wordA\": 7,\n"), std::string::npos) << command << "\n" << output;
    // No comma follows, because wordJ is the last field shown before the damage.
    EXPECT_NE(output.find("+  \"wordJ\": 0\n+"), std::string::npos) << command << "\n" << output;
    EXPECT_NE(output.find("boss.cha: 先頭から 156 バイトの位置: フローの件数 3 は"), std::string::npos)
        << command << "\n"
        << output;
    // The offset 0000009C is 156 in hexadecimal, where the count of flows stands. The 97 bytes
    // from there make 253, five fewer than the whole file of 258.
    EXPECT_NE(output.find("+(先頭から 156 バイトの位置からの 97 バイト、16 進数)\n+0000009C: 00 00"), std::string::npos)
        << command << "\n"
        << output;
  }
}
#endif

}  // namespace
}  // namespace stagegen
