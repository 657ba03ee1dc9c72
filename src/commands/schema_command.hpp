#pragma once

#include "inspect/document_format.hpp"

namespace stagegen {

// stagedoc schema: the formats described for other tools, on standard output.

// The Kaitai Struct description (.ksy) of the format's files.
void writeKaitaiDescription(DocumentFormat format);

// The JSON Schema of the format's dumps.
void writeJsonSchema(DocumentFormat format);

// The names of the formats, one a line.
void listSchemaFormats();

}  // namespace stagegen
