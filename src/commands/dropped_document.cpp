#include "commands/dropped_document.hpp"

#include <filesystem>
#include <system_error>

#include "commands/stagedoc_commands.hpp"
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
  if (document.build) {
    buildDocument(document.input, document.output, std::nullopt);
  } else {
    dumpDocument(document.input, std::nullopt, document.output);
  }
}

}  // namespace stagegen
