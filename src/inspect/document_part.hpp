#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "base/bytes.hpp"
#include "inspect/document_format.hpp"
#include "inspect/part_locator.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"

namespace stagegen {

// The part of a file's document that a pointer leads to (see locatePart),
// the document's own members ("format", "bytesBehind") included; the whole
// file is read as the check reads it. A pointer that leads nowhere gives a
// part that is not found; the document itself, none at all.
std::optional<LocatedPart> locateInDocument(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                                            std::span<const std::string> tokens, bool toListEnd);

// The part's JSON, as dump shows it, held whole.
JsonValue jsonOfPart(const LocatedPart& part, ByteSpan bytes);

// The refusal of a pointer that leads to no part of the document: it names
// the file, the pointer, and the nearest part that is there, `reached`
// tokens in, with its elements when it is a list.
[[noreturn]] void refuseMissingPart(const std::string& fileName, std::span<const std::string> tokens,
                                    std::size_t reached, std::optional<std::size_t> elements);

// The value at the pointer of the file's dump, printed as dump prints it,
// re-indented as a document of its own, to `out`; nothing when the pointer
// leads nowhere or the file is malformed (InputErrors naming the file).
void writeDumpAt(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                 std::span<const std::string> tokens, const TextSink& out);

}  // namespace stagegen
