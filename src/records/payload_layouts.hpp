#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace stagegen {

// A command's payload is kept as a record image of a fixed size per layout.
// On disk the image's fields are stored in increasing image offset order,
// with the gap bytes left out; layouts 17 and 19 also store a counted text at
// a fixed place among the fields, which is held beside the image.
//
// Every stored field is copied between the stored form and the image byte for
// byte (multi-byte values are little-endian in both), so a layout only needs
// to say which image bytes are not stored and where its text sits. Runs of
// adjacent fields are read and written as one block.

// How a layout's text is held.
enum class PayloadTextKind : std::uint8_t {
  none,
  verbatimBlock,  // layout 17: count and bytes exactly as read
  text,           // layout 19: the bytes in front of the first zero; count recomputed on writing
};

// Image bytes [offset, offset + size).
struct ImageRange {
  std::size_t offset = 0;
  std::size_t size = 0;

  constexpr std::size_t end() const { return offset + size; }
  friend constexpr bool operator==(const ImageRange&, const ImageRange&) = default;
};

// One step of the stored form: a run of image bytes stored as they are, or
// the layout's counted text.
struct PayloadStep {
  enum class Kind : std::uint8_t { imageBytes, text };
  Kind kind = Kind::imageBytes;
  ImageRange image;  // for a text: the image bytes reserved for it
};

struct PayloadLayout {
  static constexpr std::size_t maxNumbers = 3;
  static constexpr std::size_t maxGaps = 5;
  static constexpr std::size_t maxSteps = 2 * maxGaps + 3;

  // The command numbers served; a layout is called by the first of them.
  std::array<std::int8_t, maxNumbers> numbers{};
  std::size_t numberCount = 0;
  std::size_t imageSize = 0;
  // Image bytes that no field occupies, in increasing order.
  std::array<ImageRange, maxGaps> gaps{};
  std::size_t gapCount = 0;
  PayloadTextKind textKind = PayloadTextKind::none;
  // The image bytes reserved for the text; they hold no image data.
  ImageRange textRange;

  // Derived from the above: the stored form, step by step.
  std::array<PayloadStep, maxSteps> steps{};
  std::size_t stepCount = 0;
  // Stored bytes apart from the text's count and bytes.
  std::size_t storedImageBytes = 0;
  // The step of the text (stepCount when there is none), and the stored
  // image bytes in front of it: the image steps in front of the text, and
  // those behind it, each lie one after the other in the file.
  std::size_t textStep = 0;
  std::size_t storedBytesInFrontOfText = 0;

  constexpr int number() const { return numbers[0]; }
  constexpr std::span<const std::int8_t> servedNumbers() const { return {numbers.data(), numberCount}; }
  constexpr std::span<const ImageRange> gapRanges() const { return {gaps.data(), gapCount}; }
  constexpr std::span<const PayloadStep> storedSteps() const { return {steps.data(), stepCount}; }
  // The fewest bytes the payload takes on disk: the image's stored bytes and
  // the least that its text's counted form takes.
  std::size_t minimumStoredSize() const;

  // The one walk over the stored form, in stored order: calls runs(steps,
  // size, behindText) with the image steps in front of the text, which lie
  // one after the other in the file, `size` bytes in all; then, for a
  // layout with a text, text() and runs() with the image steps behind it.
  template <class Runs, class Text>
  constexpr void forEachPart(Runs&& runs, Text&& text) const {
    const std::span<const PayloadStep> all = storedSteps();
    runs(all.first(textStep), storedBytesInFrontOfText, false);
    if (textStep < all.size()) {
      text();
      runs(all.subspan(textStep + 1), storedImageBytes - storedBytesInFrontOfText, true);
    }
  }
};

// The 22 layouts, one row per layout in increasing layout number.
std::span<const PayloadLayout> payloadLayouts();

// The layout of a command number, or nullptr for a number without one.
const PayloadLayout* payloadLayoutFor(int commandNumber);

// The image size of a command number's layout, or none for a number without one.
std::optional<std::size_t> payloadImageSize(int commandNumber);

// The largest image of any layout.
inline constexpr std::size_t maxPayloadImageSize = 156;

}  // namespace stagegen
