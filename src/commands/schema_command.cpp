/*
 * Makes the complete text of a format's description, or of the list of format names, before
 * anything is shown, then hands it to standard output in one write followed by a flush.
 */
#include "commands/schema_command.hpp"

#include <string>

#include "console/standard_output.hpp"
#include "schema/json_schema.hpp"
#include "schema/kaitai_description.hpp"

namespace stagegen {

void writeKaitaiDescription(DocumentFormat format) {
  writeStandardOutput(kaitaiDescription(format));
  flushStandardOutput();
}

void writeJsonSchema(DocumentFormat format) {
  writeStandardOutput(jsonSchemaOf(format));
  flushStandardOutput();
}

void listSchemaFormats() {
  std::string names;
  for (const DocumentFormatEntry& entry : documentFormats) {
    names += std::string(entry.name) + "\n";
  }
  writeStandardOutput(names);
  flushStandardOutput();
}

}  // namespace stagegen
