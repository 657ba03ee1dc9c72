#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {

// The five record files that stagedoc shows, listed in document_formats.inc.
enum class DocumentFormat {
#define DOCUMENT_FORMAT(enumerator, record, name, label, ending, nameMark, fuzzTarget, largestFuzzInput) enumerator,
#include "inspect/document_formats.inc"
#undef DOCUMENT_FORMAT
};

// What document_formats.inc says of one format.
struct DocumentFormatEntry {
  DocumentFormat format;
  std::string_view name;
  std::string_view label;
  std::string_view ending;
  std::string_view nameMark;
  std::string_view fuzzTarget;
  std::size_t largestFuzzInput;
};

inline constexpr std::array documentFormats{
#define DOCUMENT_FORMAT(enumerator, record, name, label, ending, nameMark, fuzzTarget, largestFuzzInput) \
  DocumentFormatEntry{DocumentFormat::enumerator, name, label, ending, nameMark, fuzzTarget, largestFuzzInput},
#include "inspect/document_formats.inc"
#undef DOCUMENT_FORMAT
};

// A document is an object of the format's name under this key, then the
// record's fields.
inline constexpr const char* documentFormatKey = "format";
// Bytes behind the record, when a file has them, are the document's last
// member, as hex lines.
inline constexpr const char* documentBytesBehindKey = "bytesBehind";

// "stage", "character", "flow", "worldmap", "stageevent": the names of
// --format and of the dumps' "format" key.
const DocumentFormatEntry& formatEntry(DocumentFormat format);
std::string_view formatName(DocumentFormat format);
std::optional<DocumentFormat> formatNamed(std::string_view name);
// "stage|character|flow|worldmap|stageevent", for messages.
std::string formatNames();
// The formats for the help: each with its label and how its files' names
// end ("ステージ (.stg4_1010)、...、ステージイベント (名前に「ステージイベント」を含む
// .dat)"), the lines broken so that none passes 84 columns.
std::string formatDescriptions();

// The format that a file's name (UTF-8) says: the format of the name's
// ending (in either case), a format with a name mark when the name holds the
// mark before one without.
std::optional<DocumentFormat> formatOfFileName(std::string_view name);

// Calls visit(std::type_identity<Record>{}) with the format's record type.
template <class Visit>
decltype(auto) visitFormat(DocumentFormat format, Visit&& visit) {
  switch (format) {
#define DOCUMENT_FORMAT(enumerator, record, name, label, ending, nameMark, fuzzTarget, largestFuzzInput) \
  case DocumentFormat::enumerator:                                                                       \
    return visit(std::type_identity<record>{});
#include "inspect/document_formats.inc"
#undef DOCUMENT_FORMAT
  }
  return visit(std::type_identity<Stage>{});
}

}  // namespace stagegen
