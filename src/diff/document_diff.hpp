#pragma once

#include <string>

#include "json/json_document.hpp"
#include "json/json_output.hpp"

namespace stagegen {

// Writes the differences between two documents to `out`, one line each, with
// the JSON path: a changed value as "path: old → new"; an element that only
// one list holds as "- path: value" (removed) or "+ path: value" (inserted),
// the lists aligned first as a text diff aligns lines, so that the elements
// behind an inserted or removed one are not reported; a text of several
// lines line by line ("path: N 行目: ..."). The paths start at `at`, the
// place in their documents of the values compared (the documents themselves
// by default). Whether there are differences.
bool writeDifferences(const JsonValue& first, const JsonValue& second, const TextSink& out, const std::string& at = "");

}  // namespace stagegen
