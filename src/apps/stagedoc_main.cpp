// stagedoc: shows the record files of the tools (stage, character, flow,
// world map, stage event) as JSON, builds them back from it, compares two of
// them, lists their texts and describes the formats for other tools.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/project_version.hpp"
#include "base/tool_error.hpp"
#include "commands/dropped_document.hpp"
#include "commands/schema_command.hpp"
#include "commands/stagedoc_commands.hpp"
#include "console/console.hpp"
#include "console/run_tool.hpp"
#include "console/standard_output.hpp"
#include "inspect/document_format.hpp"
#include "inspect/document_text.hpp"
#include "process/program_arguments.hpp"

namespace stagegen {
namespace {

// The formats' part comes from their list, as every format must be in it.
const std::string helpText =
    "使い方: stagedoc <コマンド> [--format 形式] ファイル...\n"
    "\n" +
    formatDescriptions() +
    " のファイルを JSON で見せ、\n"
    "JSON から書き戻します。形式はファイル名で決まり、--format " +
    formatNames() +
    "\n"
    "で指定することもできます。\n"
    "\n"
    "コマンド:\n"
    "  dump [--format 形式] [--path ポインター] ファイル [-o 出力]\n"
    "      ファイルを JSON (UTF-8) で標準出力か「出力」に書きます (-o - は標準出力)。--path では\n"
    "      JSON ポインターの指す値 (キャラクター 1 つ、名前 1 つなど) だけを書きます。\n"
    "      例: stagedoc dump \"Quilldor-1(生成用).stg4_1010\" -o stage.json\n"
    "      例: stagedoc dump --path /palette/characters/40/name \"Quilldor-1(生成用).stg4_1010\"\n"
    "  build [--format 形式] JSON 出力\n"
    "      dump の JSON からファイルを書き戻します。JSON に誤りがあれば何も書きません。\n"
    "      JSON が - なら標準入力から読みます。\n"
    "      例: stagedoc build stage.json \"Quilldor-1(生成用).stg4_1010\"\n"
    "  set [--format 形式] ファイル ポインター 値\n"
    "      JSON ポインターの指す値を「値」(JSON、- なら標準入力) に置き換えて、ファイルを直接\n"
    "      書き換えます。build と同じ検査をし、誤りがあれば何も書きません。\n"
    "      例: stagedoc set stage.stg4_1010 /palette/characters/40/name '\"森の主\"'\n"
    "  patch [--format 形式] ファイル パッチ\n"
    "      JSON Patch (「パッチ」、- なら標準入力) の操作を順に行い、ファイルを直接書き換えます。\n"
    "      replace と test はどこにでも、add、remove、move、copy はリストの要素に使えます。\n"
    "      1 つでも誤りがあれば何も書きません。\n"
    "      例: stagedoc patch stage.stg4_1010 edits.json\n"
    "  diff [--format 形式] ファイル1 ファイル2\n"
    "      同じ形式の 2 つのファイルの違いを、JSON のパスと 2 つの値で 1 行ずつ示します。\n"
    "      同じなら終了ステータス 0、違えば 1 です。\n"
    "      例: stagedoc diff 前.cha 後.cha\n"
    "  diff --git パス 旧ファイル 旧ハッシュ 旧モード 新ファイル 新ハッシュ 新モード\n"
    "      git の外部 diff として違いを示し、終了ステータス 0 で終わります。片方が /dev/null なら\n"
    "      追加か削除されたファイル、読めないファイルなら git 用のテキストの違う行を示します。\n"
    "      例: git config diff.stagedoc.command \"stagedoc diff --git\"\n"
    "  textconv [--form 2] [--format 形式] ファイル\n"
    "      git の diff のためのテキスト変換: dump と同じ JSON を標準出力に書きます。--form 2 では、\n"
    "      要素 (キャラクター、フロー、コマンドなど) を開く行の末尾に、その要素の場所と名前を\n"
    "      「  # /palette/characters/40 \"名前\"」のように書き足します。読めないファイルでも\n"
    "      読めたところまでの JSON、誤りの説明、残りのバイトの 16 進数を書き、終了ステータス 0 で終わります。\n"
    "      例: git config diff.stagedoc.textconv \"stagedoc textconv --form 2\"\n"
    "  texts [--format 形式] ファイル\n"
    "      ファイルのテキストをすべて、JSON のパスとともに 1 行ずつ示します。\n"
    "      例: stagedoc texts デフォルト.cha\n"
    "  schema --kaitai 形式\n"
    "      形式 (" +
    formatNames() +
    ") のファイルの\n"
    "      Kaitai Struct の記述 (.ksy) を標準出力に書きます。\n"
    "      例: stagedoc schema --kaitai character > character.ksy\n"
    "  schema --json 形式\n"
    "      形式のファイルの dump の JSON Schema (draft 2020-12) を標準出力に書きます。\n"
    "      エディターに渡すと、JSON を書くそばから補完と検査をします。\n"
    "      例: stagedoc schema --json character > character.schema.json\n"
    "  schema --list\n"
    "      schema で記述できる形式の名前を 1 行ずつ示します。\n"
    "  --help     この説明を示します。\n"
    "  --version  版を示します。\n"
    "\n"
    "ファイルを 1 つだけ指定すると (stagedoc.exe にドラッグ＆ドロップしても)、そのファイルを\n"
    "「ファイル名.json」に dump し、「ファイル名.json」なら「ファイル名」に build します。どちらも、\n"
    "書き込む先のほうが新しければ上書きしません。ファイルをいくつか指定すると、それぞれをそのように\n"
    "変換します。フォルダーを指定すると、その中のファイルごとに、JSON のほうが新しければ build し、\n"
    "そうでなければ dump します。書き込んだファイルを大きさとともに示します。\n"
    "\n"
    "終了ステータス: 0 成功、1 diff で違いがある、64 使い方の誤り (JSON ポインターの書き方の誤りも)、\n"
    "65 ファイルか JSON の誤り (ポインターの指す値がない、set や patch で変えられないときも)、\n"
    "66 ファイルがない、73 書き込めない。\n";

[[noreturn]] void usageError(const std::string& problem) {
  throw ToolError(ExitStatus::usage, "stagedoc: " + problem + " (stagedoc --help で使い方を示します)。");
}

// One command's options and its files, in order.
struct CommandLine {
  std::string command;
  std::optional<DocumentFormat> format;
  std::optional<std::string> output;
  std::optional<std::string> pointer;  // dump --path
  GitTextForm form = GitTextForm::dump;
  bool forGit = false;       // diff as git's external diff
  std::string schemaOption;  // schema: what it writes (--kaitai, --json or --list)
  std::vector<std::string> files;
};

CommandLine parsedCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.command = arguments.at(0);
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    const bool hasValue = index + 1 < arguments.size();
    if (argument == "--format") {
      if (!hasValue) {
        usageError("--format の後に形式 (" + formatNames() + ") がありません");
      }
      line.format = formatNamed(arguments[++index]);
      if (!line.format) {
        usageError("形式 \"" + arguments[index] + "\" はありません。形式は " + formatNames() + " です");
      }
    } else if (argument == "--path" && line.command == "dump") {
      if (!hasValue) {
        usageError("--path の後に JSON ポインターがありません");
      }
      line.pointer = arguments[++index];
    } else if ((argument == "-o" || argument == "--output") && line.command == "dump") {
      if (!hasValue) {
        usageError(argument + " の後に出力ファイルがありません");
      }
      line.output = arguments[++index];
    } else if (argument == "--git" && line.command == "diff") {
      line.forGit = true;
    } else if (argument == "--form" && line.command == "textconv") {
      if (!hasValue || (arguments[index + 1] != "1" && arguments[index + 1] != "2")) {
        usageError("--form の後に形式の版 (1 か 2) がありません");
      }
      line.form = arguments[++index] == "2" ? GitTextForm::placed : GitTextForm::dump;
    } else if (line.command == "schema" && (argument == "--kaitai" || argument == "--json" || argument == "--list")) {
      if (!line.schemaOption.empty()) {
        usageError("schema には " + line.schemaOption + " と " + argument + " を一緒に指定できません");
      }
      line.schemaOption = argument;
    } else if (argument == "--") {
      line.files.insert(line.files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(index) + 1, arguments.end());
      break;
    } else if (argument.size() > 1 && argument[0] == '-' && !(line.command == "set" && line.files.size() == 2)) {
      usageError(line.command + " にはオプション \"" + argument + "\" はありません");
    } else {
      line.files.push_back(argument);
    }
  }
  return line;
}

void requireFiles(const CommandLine& line, std::size_t count, const char* what) {
  if (line.files.size() != count) {
    usageError(line.command + " には " + what + " を指定します");
  }
}

// schema --kaitai FORMAT, schema --json FORMAT, or schema --list.
void writeSchema(const CommandLine& line) {
  if (line.schemaOption == "--list") {
    if (!line.files.empty()) {
      usageError("schema --list の後には何も指定しません");
    }
    listSchemaFormats();
    return;
  }
  if (line.schemaOption.empty() || line.files.size() != 1) {
    usageError("schema には --kaitai 形式、--json 形式 か --list を指定します");
  }
  const std::optional<DocumentFormat> format = formatNamed(line.files[0]);
  if (!format) {
    usageError("形式 \"" + line.files[0] + "\" はありません。形式は " + formatNames() + " です");
  }
  if (line.schemaOption == "--json") {
    writeJsonSchema(*format);
  } else {
    writeKaitaiDescription(*format);
  }
}

int run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    usageError("コマンド (dump、build、set、patch、diff、texts、textconv、schema) がありません");
  }
  if (arguments[0] == "--help" || arguments[0] == "help" || isHelpOption(arguments[0])) {
    writeConsole(ConsoleStream::standardOutput, helpText);
    flushStandardOutput();
    return 0;
  }
  if (arguments[0] == "--version") {
    writeConsole(ConsoleStream::standardOutput, "stagedoc " + std::string(projectVersion) + "\n");
    flushStandardOutput();
    return 0;
  }
  const CommandLine line = parsedCommandLine(arguments);
  if (line.command == "dump") {
    requireFiles(line, 1, "ファイルを 1 つ");
    dumpDocument(line.files[0], line.format, line.output, line.pointer);
  } else if (line.command == "build") {
    requireFiles(line, 2, "JSON と出力ファイル");
    buildDocument(line.files[0], line.files[1], line.format);
  } else if (line.command == "set") {
    requireFiles(line, 3, "ファイル、JSON ポインター、値");
    setDocumentValue(line.files[0], line.files[1], line.files[2], line.format);
  } else if (line.command == "patch") {
    requireFiles(line, 2, "ファイルと JSON Patch");
    patchDocument(line.files[0], line.files[1], line.format);
  } else if (line.command == "diff" && line.forGit) {
    requireFiles(line, 7, "git が外部 diff に渡す 7 つの引数");
    const std::vector<std::string>& file = line.files;
    diffForGit({file[0], file[1], file[2], file[3], file[4], file[5], file[6]});
  } else if (line.command == "diff") {
    requireFiles(line, 2, "ファイルを 2 つ");
    return diffDocuments(line.files[0], line.files[1], line.format) ? 1 : 0;
  } else if (line.command == "textconv") {
    requireFiles(line, 1, "ファイルを 1 つ");
    convertForGit(line.files[0], line.format, line.form);
  } else if (line.command == "texts") {
    requireFiles(line, 1, "ファイルを 1 つ");
    listTexts(line.files[0], line.format);
  } else if (line.command == "schema") {
    writeSchema(line);
  } else {
    usageError("コマンド \"" + line.command +
               "\" はありません。コマンドは dump、build、set、patch、diff、texts、textconv、schema です");
  }
  return 0;
}

}  // namespace
}  // namespace stagegen

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
#else
int main(int argc, char* argv[]) {
#endif
  const std::vector<std::string> arguments = stagegen::programArguments(argc, argv);
  if (const auto drop = stagegen::droppedFiles(arguments)) {
    const std::string shown = drop->single ? stagegen::droppedDocument(drop->names.front()).output : drop->firstName;
    return stagegen::runToolInWindow(
        shown, [&] { stagegen::convertDrop(*drop); }, stagegen::hostConsoleWindow(), !drop->single);
  }
  if (arguments.empty() && stagegen::hostConsoleWindow().belongsToThisProcessAlone()) {
    // Double-clicked: the usage stays readable until a key is pressed.
    return stagegen::runToolInWindow("", [] {
      stagegen::writeConsole(stagegen::ConsoleStream::standardOutput, stagegen::helpText);
      stagegen::run({});
    });
  }
  int status = 0;
  const int failure = stagegen::runTool([&] { status = stagegen::run(arguments); });
  return failure != 0 ? failure : status;
}
