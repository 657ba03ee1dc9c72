#include "files/command_file.hpp"

#include <system_error>
#include <typeinfo>
#include <utility>

#include "base/tool_error.hpp"
#include "files/atomic_replace.hpp"
#include "files/file_names.hpp"
#include "files/input_file.hpp"
#include "files/text_result.hpp"

namespace stagegen {
namespace {

// The host's own failures name the file by its last component; they are
// told again with the name as given. Failures of other kinds (a record's,
// which names the file as given already) pass as they are.
template <class Act>
decltype(auto) namedAsGiven(const CommandFile& file, Act&& act) {
  try {
    return act();
  } catch (const ToolError& error) {
    const std::string hostName = displayName(file.path) + ": ";
    const std::string message = error.what();
    if (typeid(error) != typeid(ToolError) || message.rfind(hostName, 0) != 0 || hostName == file.name + ": ") {
      throw;
    }
    throw ToolError(error.status(), file.name + ": " + message.substr(hostName.size()), error.kind());
  }
}

bool sameFile(const std::filesystem::path& input, const std::filesystem::path& output) {
  std::error_code error;
  if (std::filesystem::equivalent(input, output, error)) {
    return true;
  }
  const std::filesystem::path inputPlace = std::filesystem::absolute(input, error).lexically_normal();
  return !error && inputPlace == std::filesystem::absolute(output, error).lexically_normal() && !error;
}

}  // namespace

CommandFile::CommandFile(std::string given) : name(std::move(given)), path(hostPath(name)) {}

InputFileBytes mapCommandInput(const CommandFile& file) {
  return namedAsGiven(file, [&] { return mapInputFile(file.path); });
}

ByteBuffer readCommandInput(const CommandFile& file) {
  return namedAsGiven(file, [&] { return readInputFile(file.path); });
}

void replaceCommandOutput(const CommandFile& file, const std::function<void(const ByteSink& write)>& writeContents) {
  namedAsGiven(file, [&] { replaceFileAtomically(file.path, writeContents); });
}

void writeCommandTextOutput(const CommandFile& file, const std::function<void(const ByteSink& write)>& writeContents) {
  namedAsGiven(file, [&] { writeTextResult(file.path, writeContents); });
}

void checkCommandInputUnchanged(const CommandFile& file, const InputFileBytes& input) {
  namedAsGiven(file, [&] { input.checkUnchanged(); });
}

void runTellingCommandInputChanges(const CommandFile& file, const InputFileBytes& input,
                                   const std::function<void()>& use) {
  try {
    use();
  } catch (...) {
    checkCommandInputUnchanged(file, input);
    throw;
  }
}

void refuseOutputOverInput(const CommandFile& input, const CommandFile& output) {
  if (sameFile(input.path, output.path)) {
    throw ToolError(ExitStatus::usage, output.name + ": 出力が入力のファイルと同じです。別の名前を指定してください。");
  }
}

}  // namespace stagegen
