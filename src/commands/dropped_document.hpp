#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stagegen {

// What stagedoc does with a file dropped onto it in Explorer (or opened with
// it): a binary file is dumped to "<file>.json" beside it, a "<file>.json"
// is built back into "<file>".
struct DroppedDocument {
  std::string input;   // the file given (UTF-8)
  std::string output;  // the file written
  bool build = false;  // JSON built back into a binary file, rather than dumped
};

// The conversion that a command line of one existing file, and nothing else,
// asks for; nothing for any other command line.
std::optional<DroppedDocument> droppedDocument(const std::vector<std::string>& arguments);

// Dumps or builds as `document` says, with the commands' messages and errors.
void convertDroppedDocument(const DroppedDocument& document);

}  // namespace stagegen
