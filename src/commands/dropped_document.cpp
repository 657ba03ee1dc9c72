#include "commands/dropped_document.hpp"

#include <filesystem>
#include <system_error>

#include "base/tool_error.hpp"
#include "commands/stagedoc_commands.hpp"
#include "files/file_names.hpp"
#include "files/host_file.hpp"

namespace stagegen {
namespace {

bool endsWithJson(const std::string& name) {
  constexpr std::string_view suffix = ".json";
  if (name.size() <= suffix.size()) {
    return false;
  }
  for (std::size_t index = 0; index < suffix.size(); ++index) {
    const char letter = name[name.size() - suffix.size() + index];
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    if (lower != suffix[index]) {
      return false;
    }
  }
  return true;
}

// A result that was changed after its source holds work (edits of the JSON,
// or a binary file saved again by the editor) that converting the source
// again would overwrite.
void refuseNewerResult(const DroppedDocument& document) {
  std::error_code error;
  const auto resultTime = std::filesystem::last_write_time(hostPath(document.output), error);
  if (error) {
    return;  // no result yet
  }
  const auto sourceTime = std::filesystem::last_write_time(hostPath(document.input), error);
  if (error || resultTime <= sourceTime) {
    return;
  }
  const std::string result = displayName(hostPath(document.output));
  const std::string source = displayName(hostPath(document.input));
  const std::string kept = document.build ? result + " の変更" : "JSON の編集";
  const std::string instead = document.build
                                  ? result + " の JSON を作り直すには、" + result + " をドロップしてください。"
                                  : "JSON を " + source + " に戻すには、" + result + " をドロップしてください。";
  throw ToolError(ExitStatus::cannotWrite,
                  document.output + ": " + source + " より新しいので、上書きしませんでした（" + kept +
                      "が失われないように）。" + instead,
                  ErrorKind::newerResult);
}

}  // namespace

std::optional<DroppedDocument> droppedDocument(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1 || arguments[0].starts_with('-')) {
    return std::nullopt;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(hostPath(arguments[0]), error)) {
    return std::nullopt;
  }
  const std::string& input = arguments[0];
  if (endsWithJson(input)) {
    return DroppedDocument{input, input.substr(0, input.size() - 5), true};
  }
  return DroppedDocument{input, input + ".json", false};
}

void convertDroppedDocument(const DroppedDocument& document) {
  refuseNewerResult(document);
  if (document.build) {
    buildDocument(document.input, document.output, std::nullopt);
  } else {
    dumpDocument(document.input, std::nullopt, document.output);
  }
}

}  // namespace stagegen
