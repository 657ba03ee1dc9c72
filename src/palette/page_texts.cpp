/*
 * Builds the page texts by joining fixed pieces with variable numbers and table totals. The entry,
 * mark, blank and separator texts spend five line breaks on a stage, so that their rows stay level
 * when shown together; changing the breaks in one means changing the others. An empty page gives
 * an empty text in these four.
 */
#include "palette/page_texts.hpp"

#include "palette/fixed_texts.hpp"
#include "palette/variable_numbers.hpp"

namespace stagegen {
namespace {

namespace text = fixed_texts;

void appendLineBreaks(std::string& out, int count) {
  for (int i = 0; i < count; ++i) {
    out += text::lineBreak;
  }
}

void appendRepeated(std::string& out, std::string_view piece, int count) {
  for (int i = 0; i < count; ++i) {
    out += piece;
  }
}

}  // namespace

std::string stageEntriesText(PageStages page) {
  std::string out;
  for (const StageInfo& stage : page) {
    out += stage.name;
    // Two breaks here and three behind the statistics make the five of a row. Stage 12 shows
    // variables 412 and 612.
    appendLineBreaks(out, 2);
    out += text::hitsLabel;
    out += std::to_string(stageHitsVariable(stage.stageNumber));
    out += text::hitsSuffixAndTimeLabel;
    out += std::to_string(stageTimeVariable(stage.stageNumber));
    out += text::timeSuffix;
    appendLineBreaks(out, 3);
  }
  return out;
}

std::string stageMarksText(PageStages page) {
  std::string out;
  for (const StageInfo& stage : page) {
    // The breaks come first, so the mark lands level with the statistics line, not the name.
    appendLineBreaks(out, 2);
    out += text::markLabel;
    out += std::to_string(stageMarkVariable(stage.stageNumber));
    appendLineBreaks(out, 3);
  }
  return out;
}

std::string blankRowsText(std::size_t stageCount) {
  std::string out;
  for (std::size_t i = 0; i < stageCount; ++i) {
    appendLineBreaks(out, 2);
    appendRepeated(out, text::fullWidthSpace, text::blankRowSpaces);
    out += text::blankRowEnd;
    appendLineBreaks(out, 3);
  }
  return out;
}

std::string separatorRowsText(std::size_t stageCount) {
  std::string out;
  for (std::size_t i = 0; i < stageCount; ++i) {
    appendRepeated(out, text::fullWidthLowLine, text::underscoreRowLength);
    // Index 3 is a full page's last row, which gets no breaks. A page of three stages keeps them
    // behind its third row too.
    if (i != 3) {
      appendLineBreaks(out, 5);
    }
  }
  return out;
}

std::string worldTotalText(const StageInfoTable& table, int worldIndex) {
  std::string out;
  out += text::worldLabel;
  out += std::to_string(worldIndex + 1);
  out += text::worldTotalLabel;
  out += std::to_string(worldTotalVariable(worldIndex));
  out += text::worldTotalSeparator;
  // World index 0 gives the label number 1, variable 331 and totals[0].
  out += std::to_string(table.totals[static_cast<std::size_t>(worldIndex)]);
  return out;
}

std::string grandTotalText(const StageInfoTable& table) {
  std::string out;
  out += text::grandTotalLabel;
  // The grand total lies behind the worlds' own totals, at index worldCount.
  out += std::to_string(table.totals[worldCount]);
  out += text::flawlessClearsLabel;
  return out;
}

}  // namespace stagegen
