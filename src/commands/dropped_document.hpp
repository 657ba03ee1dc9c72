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

// The conversion of one file dropped: its JSON built back when its name is
// a JSON's, otherwise the file dumped.
DroppedDocument droppedDocument(const std::string& file);

// What a drop of files and folders asks for: the conversions of the files
// and folders named, in their order. A file given is converted as it says
// (and refused over a newer result); a folder's files in pairs, its JSON
// built back when it is newer than the binary file (or there is none),
// otherwise the binary file dumped. Files of no kind that converts are
// named and left.
struct Drop {
  std::vector<std::string> names;
  // A single file: its conversion is the result, and fails the run as any
  // command's; otherwise each conversion is listed with its size, a failure
  // does not stop the others, and the run fails behind them.
  bool single = true;
  std::string firstName;  // a name whose folder the window shows
};

// The drop that a command line of existing files and folders, and nothing
// else (no command first), asks for; nothing for any other command line.
std::optional<Drop> droppedFiles(const std::vector<std::string>& arguments);

// Dumps and builds as `drop` says, with the commands' messages and errors.
void convertDrop(const Drop& drop);

}  // namespace stagegen
