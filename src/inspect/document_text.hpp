#pragma once

#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "inspect/document_format.hpp"
#include "json/json_output.hpp"

namespace stagegen {

// The dump of the file's bytes, as JSON, to `out`: every byte of the file,
// canonical or not. A malformed file is an InputError naming `fileName`;
// `out` may then have received the document as far as the damage.
void writeDump(ByteSpan bytes, const std::string& fileName, DocumentFormat format, const TextSink& out);

// The forms of the text for git. git keeps the texts of committed files by
// the command that made them (cachetextconv), so a new form is a new number
// of the command line, and an old one keeps its text.
enum class GitTextForm {
  dump = 1,    // exactly the dump
  placed = 2,  // the dump with the place of each element noted (PlacedJsonPrinter)
};

// The text that a diff of git shows for a record file (its text conversion):
// for a file that reads, its dump in `form`; for one that does not, the dump
// as far as the damage, then the reader's message and the bytes from the
// damage on in hex, so that one damaged file never stops git and a change to
// it still shows. A file of no known format (`format` empty) is shown in hex
// after a line that says so. Nothing of the file's content makes it fail.
void writeGitText(ByteSpan bytes, const std::string& fileName, std::optional<DocumentFormat> format, GitTextForm form,
                  const TextSink& out);

}  // namespace stagegen
