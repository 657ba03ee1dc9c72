#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/bytes.hpp"
#include "files/mapped_input.hpp"

namespace stagegen {

// A file that the command line names: its name as the user gave it, which
// messages use, and the host's path for it.
struct CommandFile {
  explicit CommandFile(std::string given);

  std::string name;
  std::filesystem::path path;
};

// The host's file functions for a file of the command line, with the same
// failures, except that a message names the file as given (the host names a
// file by its last component, as the generators, which work in one folder,
// want).
InputFileBytes mapCommandInput(const CommandFile& file);
ByteBuffer readCommandInput(const CommandFile& file);
void replaceCommandOutput(const CommandFile& file, const std::function<void(const ByteSink& write)>& writeContents);
void writeCommandTextOutput(const CommandFile& file, const std::function<void(const ByteSink& write)>& writeContents);
// InputFileBytes::checkUnchanged of the file's mapped bytes.
void checkCommandInputUnchanged(const CommandFile& file, const InputFileBytes& input);
// Runs `use`, which reads the file's mapped bytes. When it fails (on a record
// that no longer reads, say) and the file has changed meanwhile, the failure
// is the change.
void runTellingCommandInputChanges(const CommandFile& file, const InputFileBytes& input,
                                   const std::function<void()>& use);

// A result that is also the input (the same name, or another name of the
// same file: a link, another spelling of the folder) would lose the input
// before it is read whole: a ToolError with ExitStatus::usage, before
// anything is written.
void refuseOutputOverInput(const CommandFile& input, const CommandFile& output);

}  // namespace stagegen
