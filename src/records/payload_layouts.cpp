#include "records/payload_layouts.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/counted_string.hpp"

namespace stagegen {
namespace {

using Text = PayloadTextKind;

// Builds one row from what tells layouts apart: the numbers served, the image
// size, the image bytes that are not stored and the text's place. The stored
// form follows: the image bytes between the gaps in increasing order, with the
// text at its place. Evaluated at compile time, so a row of no numbers, of
// more numbers or gaps than a row holds, or whose ranges overlap or leave the
// image does not build.
consteval PayloadLayout layout(std::initializer_list<int> numbers, std::size_t imageSize,
                               std::initializer_list<ImageRange> gaps, Text textKind = Text::none,
                               ImageRange textRange = {}) {
  PayloadLayout row;
  if (numbers.size() == 0) {
    throw std::logic_error("payload layout row without numbers");
  }
  for (const int number : numbers) {
    row.numbers.at(row.numberCount++) = static_cast<std::int8_t>(number);
  }
  row.imageSize = imageSize;
  for (const ImageRange gap : gaps) {
    row.gaps.at(row.gapCount++) = gap;
  }
  row.textKind = textKind;
  row.textRange = textRange;

  std::size_t position = 0;
  bool behindText = false;
  const auto storeUpTo = [&](std::size_t end) {
    if (end < position || end > imageSize) {
      throw std::logic_error("payload layout ranges overlap or leave the image");
    }
    if (end > position) {
      row.steps.at(row.stepCount++) = PayloadStep{PayloadStep::Kind::imageBytes, ImageRange{position, end - position}};
      row.storedImageBytes += end - position;
      if (!behindText) {
        row.storedBytesInFrontOfText += end - position;
      }
    }
  };
  const auto placeText = [&] {
    row.textStep = row.stepCount;
    row.steps.at(row.stepCount++) = PayloadStep{PayloadStep::Kind::text, textRange};
    position = textRange.end();
    behindText = true;
  };
  bool textPlaced = textKind == Text::none;
  for (const ImageRange gap : gaps) {
    if (!textPlaced && textRange.offset < gap.offset) {
      storeUpTo(textRange.offset);
      placeText();
      textPlaced = true;
    }
    storeUpTo(gap.offset);
    position = gap.end();
  }
  if (!textPlaced) {
    storeUpTo(textRange.offset);
    placeText();
  }
  storeUpTo(imageSize);
  if (textKind == Text::none) {
    row.textStep = row.stepCount;
  }
  return row;
}

// Layouts whose rows coincide byte for byte (1 and the 38-byte head of the
// 2x layouts alone; 2 and 5; 27 and 35) are still separate rows: they are
// distinct layouts that only happen to divide the same bytes differently.
constexpr std::array<PayloadLayout, 22> layoutTable{
    layout({1}, 38, {}),
    layout({2}, 102, {{101, 1}}),
    layout({5, 6}, 102, {{101, 1}}),
    layout({9}, 42, {}),
    layout({10}, 58, {}),
    layout({11, 12}, 143, {}),
    layout({14}, 156, {{5, 1}, {33, 1}, {53, 3}, {93, 1}, {153, 3}}),
    layout({16}, 72, {}),
    layout({17}, 88, {{14, 2}}, Text::verbatimBlock, {16, 8}),
    layout({19}, 144, {{14, 2}}, Text::text, {16, 24}),
    layout({20}, 108, {{35, 1}, {102, 2}}),
    layout({21}, 106, {}),
    layout({22}, 140, {{47, 1}, {67, 1}}),
    layout({23}, 64, {{38, 2}}),
    layout({24}, 56, {{38, 2}}),
    layout({25, 39}, 48, {{38, 2}}),
    layout({26, 30, 31}, 52, {{38, 2}}),
    layout({27}, 44, {{38, 2}}),
    layout({29}, 78, {}),
    layout({33}, 72, {{38, 2}}),
    layout({35}, 44, {{38, 2}}),
    layout({38}, 60, {{38, 2}}),
};

constexpr int noLayout = -1;
constexpr int numberLimit = 128;  // command numbers are signed 8-bit

// Row index per non-negative command number, noLayout where there is none.
constexpr std::array<int, numberLimit> rowByNumber = [] {
  std::array<int, numberLimit> rows{};
  rows.fill(noLayout);
  for (std::size_t row = 0; row < layoutTable.size(); ++row) {
    for (const std::int8_t number : layoutTable[row].servedNumbers()) {
      if (rows[static_cast<std::size_t>(number)] != noLayout) {
        throw std::logic_error("command number served by two layouts");
      }
      rows[static_cast<std::size_t>(number)] = static_cast<int>(row);
    }
  }
  return rows;
}();

constexpr std::size_t largestImage = [] {
  std::size_t largest = 0;
  for (const PayloadLayout& row : layoutTable) {
    largest = std::max(largest, row.imageSize);
  }
  return largest;
}();
static_assert(largestImage == maxPayloadImageSize);

}  // namespace

std::size_t PayloadLayout::minimumStoredSize() const {
  switch (textKind) {
    case Text::verbatimBlock:
      return storedImageBytes + StoredForm<CountedBlock>::minimumSize({});
    case Text::text:
      return storedImageBytes + StoredForm<std::string>::minimumSize({});
    case Text::none:
      break;
  }
  return storedImageBytes;
}

std::span<const PayloadLayout> payloadLayouts() { return layoutTable; }

const PayloadLayout* payloadLayoutFor(int commandNumber) {
  if (commandNumber < 0 || commandNumber >= numberLimit) {
    return nullptr;
  }
  const int row = rowByNumber[static_cast<std::size_t>(commandNumber)];
  return row == noLayout ? nullptr : &layoutTable[static_cast<std::size_t>(row)];
}

std::optional<std::size_t> payloadImageSize(int commandNumber) {
  const PayloadLayout* const row = payloadLayoutFor(commandNumber);
  if (row == nullptr) {
    return std::nullopt;
  }
  return row->imageSize;
}

}  // namespace stagegen
