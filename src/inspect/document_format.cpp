#include "inspect/document_format.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace stagegen {
namespace {

constexpr std::array<std::pair<DocumentFormat, std::string_view>, 5> names{{
    {DocumentFormat::stage, "stage"},
    {DocumentFormat::character, "character"},
    {DocumentFormat::flow, "flow"},
    {DocumentFormat::worldMap, "worldmap"},
    {DocumentFormat::stageEvent, "stageevent"},
}};

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

std::string_view formatName(DocumentFormat format) {
  for (const auto& [named, name] : names) {
    if (named == format) {
      return name;
    }
  }
  return {};
}

std::optional<DocumentFormat> formatNamed(std::string_view name) {
  for (const auto& [format, formatName] : names) {
    if (formatName == name) {
      return format;
    }
  }
  return std::nullopt;
}

std::string formatNames() {
  std::string text;
  for (const auto& [format, name] : names) {
    text += text.empty() ? "" : "|";
    text += name;
  }
  return text;
}

std::optional<DocumentFormat> formatOfFileName(std::string_view name) {
  if (endsWithIgnoringCase(name, ".stg4_1010")) {
    return DocumentFormat::stage;
  }
  if (endsWithIgnoringCase(name, ".cha")) {
    return DocumentFormat::character;
  }
  if (endsWithIgnoringCase(name, ".flw")) {
    return DocumentFormat::flow;
  }
  if (endsWithIgnoringCase(name, ".dat")) {
    return name.find("ステージイベント") != std::string_view::npos ? DocumentFormat::stageEvent
                                                                   : DocumentFormat::worldMap;
  }
  return std::nullopt;
}

}  // namespace stagegen
