#include "console/run_tool.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "base/tool_error.hpp"
#include "console/console.hpp"
#include "console/standard_streams.hpp"
#include "files/file_error.hpp"
#include "files/file_names.hpp"
#include "process/interruption_cleanup.hpp"
#include "process/output_signals.hpp"

namespace stagegen {
namespace {

struct Outcome {
  int status = 0;
  ErrorKind kind = ErrorKind::byStatus;
};

Outcome report(const std::string& message, ExitStatus status, ErrorKind kind = ErrorKind::byStatus) {
  writeConsole(ConsoleStream::standardError, message + "\n");
  return {static_cast<int>(status), kind};
}

// Whole, so that telling it needs no memory (on Windows, where the console
// takes wide text, a little).
constexpr std::string_view outOfMemoryLine = "メモリが足りません。\n";

int reportOutOfMemory() noexcept {
  try {
    writeConsole(ConsoleStream::standardError, outOfMemoryLine);
  } catch (...) {
    // Not even the message fits any more; the status still tells.
  }
  return static_cast<int>(ExitStatus::internalError);
}

// Where the C++ runtime ends the process for an exception that cannot be
// unwound: thrown again while another unwinds, as a library's destructor
// that allocates does when memory has run out. Running out of memory then
// still ends the run with its status and message, and nothing half-made is
// left behind; anything else ends it as before.
[[noreturn]] void endWithoutUnwinding() {
  removePendingTemporaryNow();
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      std::_Exit(reportOutOfMemory());
    } catch (...) {
    }
  }
  std::abort();
}

// What every run sets up first. A standard stream that breaks during the
// run (its reader gone) is then one that takes nothing, as one closed
// before the run; a result past the file size limit fails as one that
// cannot be written.
bool prepareRun() {
  std::set_terminate(endWithoutUnwinding);
  ignoreOutputSignals();
  return keepStandardStreamsOpen();
}

Outcome runReported(const std::function<void()>& job) {
  if (!prepareRun()) {
    return report("標準入力、標準出力、標準エラーのどれかを開けません。", ExitStatus::internalError);
  }
  try {
    job();
    return {};
  } catch (const ToolError& error) {
    return report(error.what(), error.status(), error.kind());
  } catch (const std::bad_alloc&) {
    return {reportOutOfMemory(), ErrorKind::byStatus};
  } catch (const std::exception& error) {
    return report(std::string("予期しないエラーが発生しました: ") + error.what(), ExitStatus::internalError);
  }
}

std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path folderOf(std::string_view resultFile) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(hostPath(resultFile), error);
  return error ? std::filesystem::path() : path.parent_path();
}

// The line that tells a user who cannot see the folder what the run wrote.
std::string resultLine(std::string_view resultFile) {
  const std::filesystem::path path = hostPath(resultFile);
  const std::string name = displayName(path);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    return name + " を書き込みました。\n";
  }
  return name + " を書き込みました（" + std::to_string(size) + " バイト）。\n";
}

// One line of what to do after a failure, for a user who started the tool
// from Explorer and has only the window to go by.
std::string adviceLine(const Outcome& outcome) {
  // Malformed input of no more particular kind is a broken file or one of
  // another format.
  const bool malformed = outcome.status == static_cast<int>(ExitStatus::malformedInput);
  switch (outcome.kind == ErrorKind::byStatus && malformed ? ErrorKind::damagedFile : outcome.kind) {
    case ErrorKind::tableEntry:
      return "メッセージに示された箇所（「ステージ情報.csv:2:5:」なら 2 行目の 5 番目の項目）を直してから、"
             "もう一度実行してください。\n";
    case ErrorKind::damagedFile:
      return "ファイルが壊れているか、別の形式です。ステージエディターで保存し直してから、もう一度実行してください。\n";
    case ErrorKind::incompleteTemplate:
      return "テンプレートに生成に必要なものがありません。メッセージに示されたものをステージエディターで加えて"
             "保存してから、もう一度実行してください。\n";
    case ErrorKind::fileInUse:
      return "ファイルを開いているプログラム（ステージエディターなど）を閉じてから、もう一度実行してください。\n";
    case ErrorKind::missingFile:
      return "メッセージに示されたファイルを、上のフォルダーに正しい名前で置いてから、もう一度実行してください。\n";
    case ErrorKind::diskFull:
      return "ディスクの空きを増やしてから、もう一度実行してください。\n";
    case ErrorKind::jsonEntry:
      return "メッセージに示された JSON の箇所（「a.cha.json:12:5:」なら 12 行目の 5 文字目、「/flows/3/wordA:」なら"
             "そのキーの値）を直してから、JSON をもう一度ドロップしてください。\n";
    case ErrorKind::newerResult:
      return "新しいほうのファイルをドロップすると、その内容でもう一方を作り直します。\n";
    case ErrorKind::byStatus:
      break;
  }
  switch (static_cast<ExitStatus>(outcome.status)) {
    case ExitStatus::missingInput:
      return "ファイルをほかのプログラムが開いたままでないか、読み取りが許されているかを確かめてから、"
             "もう一度実行してください。\n";
    case ExitStatus::cannotWrite:
      return "結果ファイルが読み取り専用でないか、書き込みが許されたフォルダー（Program Files などでない）かを"
             "確かめてから、もう一度実行してください。\n";
    case ExitStatus::internalError:
      return "ほかのプログラムを閉じて、もう一度実行してください。"
             "続くときは、メッセージを添えて作者に連絡してください。\n";
    default:
      return {};
  }
}

int endInWindow(const Outcome& outcome, std::string_view resultFile, const ConsoleWindow& window,
                bool jobTellsResult = false) {
  // A failure has just been reported on its own line.
  const bool success = outcome.status == static_cast<int>(ExitStatus::success);
  if (!success || !jobTellsResult) {
    writeConsole(ConsoleStream::standardOutput, success ? resultLine(resultFile) : adviceLine(outcome));
  }
  writeConsole(ConsoleStream::standardOutput, "何かキーを押すとこのウィンドウを閉じます。\n");
  window.waitForKey();
  return outcome.status;
}

int answer(std::string_view text) {
  if (!writeConsole(ConsoleStream::standardOutput, text)) {
    return report("標準出力に書き込めません。", ExitStatus::cannotWrite).status;
  }
  return static_cast<int>(ExitStatus::success);
}

// An argument that is meant as an option: no tool takes a file or folder
// whose name starts with "-"; on Windows, where options also start with "/",
// such an argument is taken as a path only when it exists.
bool looksLikeOption(const std::string& argument) {
  if (argument.starts_with('-')) {
    return true;
  }
#ifdef _WIN32
  std::error_code error;
  return argument.starts_with('/') && !std::filesystem::exists(hostPath(argument), error);
#else
  return false;
#endif
}

// Makes the folder that the arguments name the current one: a folder itself,
// or the folder of a file in it (a table or template dropped onto the
// program). Several arguments must name one folder.
void enterFolderOf(std::span<const std::string> arguments) {
  std::optional<std::filesystem::path> folder;
  for (const std::string& argument : arguments) {
    const std::filesystem::path given = hostPath(argument);
    std::error_code error;
    const auto status = std::filesystem::status(given, error);
    if (status.type() == std::filesystem::file_type::not_found) {
      throw ToolError(ExitStatus::missingInput, argument + ": ファイルもフォルダーも見つかりません。",
                      ErrorKind::missingFile);
    }
    if (!std::filesystem::exists(status)) {
      // A name that cannot be looked at (too long, behind a folder that may
      // not be read) may well be there.
      throw ToolError(ExitStatus::missingInput, argument + ": " + FileError::ofErrorCode(error).description() + "。");
    }
    std::filesystem::path named = std::filesystem::is_directory(status) ? given : given.parent_path();
    if (named.empty()) {
      named = ".";
    }
    if (folder && !std::filesystem::equivalent(*folder, named, error)) {
      throw ToolError(ExitStatus::usage, argument +
                                             ": ほかの引数と別のフォルダーにあります（引数は 1 つのフォルダーか、"
                                             "その中のファイルにしてください）。");
    }
    folder = named;
  }
  if (folder) {
    std::error_code error;
    std::filesystem::current_path(*folder, error);
    if (error) {
      throw ToolError(ExitStatus::missingInput, utf8Text(*folder) + ": フォルダーに移れません。");
    }
  }
}

}  // namespace

bool isHelpOption(std::string_view argument) {
  constexpr std::array<std::string_view, 6> names{"--help", "-h", "-?", "/?", "/h", "/H"};
  for (const std::string_view name : names) {
    if (argument == name) {
      return true;
    }
  }
  return false;
}

int runTool(const std::function<void()>& job) { return runReported(job).status; }

int runToolInWindow(std::string_view resultFile, const std::function<void()>& job, const ConsoleWindow& window,
                    bool jobTellsResult) {
  const bool ownWindow = window.belongsToThisProcessAlone();
  const Outcome outcome = runReported([&] {
    if (ownWindow) {
      writeConsole(ConsoleStream::standardOutput, "フォルダー: " + utf8Text(folderOf(resultFile)) + "\n");
    }
    job();
  });
  return ownWindow ? endInWindow(outcome, resultFile, window, jobTellsResult) : outcome.status;
}

int runTool(const ToolDescription& tool, std::span<const std::string> arguments, const std::function<void()>& job,
            const ConsoleWindow& window) {
  // Before --help and --version write anything.
  static_cast<void>(prepareRun());
  if (!arguments.empty()) {
    if (arguments.front() == "--version") {
      return answer(std::string(tool.name) + " " + std::string(tool.version) + "\n");
    }
    if (isHelpOption(arguments.front())) {
      return answer(tool.help);
    }
  }
  for (const std::string& argument : arguments) {
    if (looksLikeOption(argument)) {
      const Outcome outcome =
          report(std::string(tool.name) + ": \"" + argument + "\" という引数はありません。使い方:\n" +
                     std::string(tool.help.substr(0, tool.help.empty() ? 0 : tool.help.size() - 1)),
                 ExitStatus::usage);
      return window.belongsToThisProcessAlone() ? endInWindow(outcome, tool.resultFile, window) : outcome.status;
    }
  }
  const Outcome entered = runReported([&] { enterFolderOf(arguments); });
  if (entered.status != 0) {
    return window.belongsToThisProcessAlone() ? endInWindow(entered, tool.resultFile, window) : entered.status;
  }
  return runToolInWindow(tool.resultFile, job, window);
}

}  // namespace stagegen
