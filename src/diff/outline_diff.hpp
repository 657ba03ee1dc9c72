#pragma once

#include <string>

#include "base/bytes.hpp"
#include "inspect/document_format.hpp"
#include "json/json_output.hpp"

namespace stagegen {

// writeDifferences for the documents of two record files of `format` (both
// known to read), with the same lines in the same order, without holding
// either document: each file's dump is streamed once into an outline (a
// digest of every part, the parts of the larger ones kept apart), the two
// outlines are compared, and only the parts whose digests differ are
// streamed again into documents and compared as writeDifferences compares
// them. Where a large object differs both in its own values and in its
// parts, the lines of its own values come before those of its parts.
// Whether there are differences.
bool writeFileDifferences(ByteSpan first, const std::string& firstName, ByteSpan second, const std::string& secondName,
                          DocumentFormat format, const TextSink& out);

}  // namespace stagegen
