#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "stagefile/stage_file.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {

// The five record files that stagedoc shows.
enum class DocumentFormat { stage, character, flow, worldMap, stageEvent };

// "stage", "character", "flow", "worldmap", "stageevent": the names of
// --format and of the dumps' "format" key.
std::string_view formatName(DocumentFormat format);
std::optional<DocumentFormat> formatNamed(std::string_view name);
// "stage|character|flow|worldmap|stageevent", for messages.
std::string formatNames();

// The format that a file's name (UTF-8) says: ".stg4_1010" stage, ".cha"
// character, ".flw" flow, a ".dat" whose name holds "ステージイベント" stage
// event, any other ".dat" world map (extensions in either case).
std::optional<DocumentFormat> formatOfFileName(std::string_view name);

// Calls visit(std::type_identity<Record>{}) with the format's record type.
template <class Visit>
decltype(auto) visitFormat(DocumentFormat format, Visit&& visit) {
  switch (format) {
    case DocumentFormat::stage:
      return visit(std::type_identity<Stage>{});
    case DocumentFormat::character:
      return visit(std::type_identity<Character>{});
    case DocumentFormat::flow:
      return visit(std::type_identity<Flow>{});
    case DocumentFormat::worldMap:
      return visit(std::type_identity<WorldMap>{});
    case DocumentFormat::stageEvent:
      break;
  }
  return visit(std::type_identity<StageEvent>{});
}

}  // namespace stagegen
