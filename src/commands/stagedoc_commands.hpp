#pragma once

#include <optional>
#include <string>

#include "inspect/document_format.hpp"
#include "inspect/document_text.hpp"

namespace stagegen {

// The commands of stagedoc. File names are UTF-8; `format`, when given,
// overrides the format that a file's name says (dump, diff, texts) or is
// checked against the one that the JSON names (build). Failures are
// ToolErrors with the tools' exit statuses.

// The name that means a standard stream in place of a file: standard input
// for a JSON read, standard output for dump's output.
inline constexpr const char* standardStreamName = "-";

// Writes the file as JSON, to `output` (replaced atomically, or written
// through to a device, a pipe or a standard stream there; "-" is standard
// output) or to standard output. Bytes that the canonical writer would not
// write are in the text beside the values they belong to, so that building
// the text gives the file back. With `pointer` (a JSON pointer), only the
// value there, as a document of its own.
void dumpDocument(const std::string& input, std::optional<DocumentFormat> format,
                  const std::optional<std::string>& output, const std::optional<std::string>& pointer = std::nullopt);

// Writes the binary file of a dump ("-": read whole from standard input) to
// `output`, replaced atomically; nothing is written unless the whole JSON is
// valid.
void buildDocument(const std::string& json, const std::string& output, std::optional<DocumentFormat> format);

// Replaces the value at `pointer` of the file's document with the JSON text
// `value` ("-": read whole from standard input), as a patch of one replace
// step (see patchDocument).
void setDocumentValue(const std::string& input, const std::string& pointer, const std::string& value,
                      std::optional<DocumentFormat> format);

// Changes the file by the JSON Patch in the file `patch` ("-": standard
// input), all steps or none (see patchedBytes); the file is replaced
// atomically, and not at all on a refusal.
void patchDocument(const std::string& input, const std::string& patch, std::optional<DocumentFormat> format);

// Prints one line per difference between two files of one format, with the
// JSON path and the two values, and where the bytes differ when the JSON
// does not show it; whether the files differ.
bool diffDocuments(const std::string& first, const std::string& second, std::optional<DocumentFormat> format);

// What git gives an external diff (diff.<driver>.command) for one file: its
// path, and of each side a file holding its bytes ("/dev/null" for a file
// added or removed), its object name and its mode.
struct GitDiffArguments {
  std::string path;
  std::string oldFile;
  std::string oldHash;
  std::string oldMode;
  std::string newFile;
  std::string newHash;
  std::string newMode;
};

// git's external diff of one file: a line naming the file, then the
// differences as diffDocuments prints them; for a file added or removed, its
// text for git (see writeGitText) line by line behind "+" or "-"; where a side
// does not read, the lines of the two texts for git that differ. Fails only
// when a file cannot be read, since git stops at an external diff that fails.
void diffForGit(const GitDiffArguments& arguments);

// Prints the text that a diff of git shows for the file (see writeGitText):
// its dump in `form`, or for a file that cannot be read, the dump as far as
// the damage, the message and the rest in hex. Fails only when the file
// cannot be opened or standard output cannot be written.
void convertForGit(const std::string& input, std::optional<DocumentFormat> format, GitTextForm form);

// Prints every text of the file with its JSON path, one per line.
void listTexts(const std::string& input, std::optional<DocumentFormat> format);

}  // namespace stagegen
