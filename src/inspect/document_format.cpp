/*
 * Looks up the table of formats by enumerator, by name or by the ending of a file's name, and
 * joins its entries into texts. The lookups go through documentFormats from front to back, so its
 * order decides which of several matches wins and how the joined texts run. A name that matches
 * nothing gives an empty optional, while formatEntry relies on finding its entry.
 */
#include "inspect/document_format.hpp"

#include <algorithm>
#include <cctype>

namespace stagegen {
namespace {

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  // The sizes are compared first: with a name shorter than the ending, the comparison would start
  // before the name's first byte.
  return name.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) {
                      // tolower takes no negative values other than EOF, and the bytes of UTF-8
                      // text are negative where char is signed.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// The columns that UTF-8 text takes on a console: two for each character
// outside ASCII (the help's are all wide), one for the others.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      columns += 1;
    } else if ((value & 0xC0U) == 0xC0U) {
      // Only the lead byte counts. Continuation bytes (0x80 to 0xBF) match neither branch, so the
      // three bytes of "あ" add 2 in all.
      columns += 2;
    }
  }
  return columns;
}

constexpr std::size_t helpColumns = 84;

}  // namespace

const DocumentFormatEntry& formatEntry(DocumentFormat format) {
  // Every format is in the list.
  return *std::find_if(documentFormats.begin(), documentFormats.end(),
                       [&](const DocumentFormatEntry& entry) { return entry.format == format; });
}

std::string_view formatName(DocumentFormat format) { return formatEntry(format).name; }

std::optional<DocumentFormat> formatNamed(std::string_view name) {
  for (const DocumentFormatEntry& entry : documentFormats) {
    if (entry.name == name) {
      return entry.format;
    }
  }
  return std::nullopt;
}

std::string formatNames() {
  std::string text;
  for (const DocumentFormatEntry& entry : documentFormats) {
    text += text.empty() ? "" : "|";
    text += entry.name;
  }
  return text;
}

std::string formatDescriptions() {
  std::string text;
  std::size_t lineStart = 0;
  for (const DocumentFormatEntry& entry : documentFormats) {
    std::string description = std::string(entry.label) + " (";
    if (!entry.nameMark.empty()) {
      description += "名前に「" + std::string(entry.nameMark) + "」を含む ";
    }
    description += std::string(entry.ending) + ")";
    if (!text.empty()) {
      text += "、";
      // The separator just added counts in the line it ends. With 50 columns so far, a description
      // of 34 still fits (84), and one of 35 goes to a new line.
      if (columnsOf(std::string_view(text).substr(lineStart)) + columnsOf(description) > helpColumns) {
        text += "\n";
        lineStart = text.size();
      }
    }
    text += description;
  }
  return text;
}

std::optional<DocumentFormat> formatOfFileName(std::string_view name) {
  // The first pass takes the entries with a mark, the second those without, whose empty mark is
  // found in every name. In one pass, an unmarked entry earlier in the list could take a name that
  // holds another entry's mark.
  for (const bool marked : {true, false}) {
    for (const DocumentFormatEntry& entry : documentFormats) {
      if (entry.nameMark.empty() != marked && endsWithIgnoringCase(name, entry.ending) &&
          name.find(entry.nameMark) != std::string_view::npos) {
        return entry.format;
      }
    }
  }
  return std::nullopt;
}

}  // namespace stagegen
