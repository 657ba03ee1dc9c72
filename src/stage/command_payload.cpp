/*
 * Keeps a command's parameters as one flat byte image plus a text block, both governed by the
 * layout that the constructor looks up from the command number. Integers are assembled from and
 * split into single bytes, lowest first, after a bounds check, so the result does not depend on
 * the host's byte order. readPayload and writePayload walk the same list of stored steps, which
 * keeps image pieces and text in the same order in both directions.
 */
#include "stage/command_payload.hpp"

#include <stdexcept>
#include <utility>

namespace stagegen {
namespace {

const PayloadLayout& layoutServing(int commandNumber) {
  const PayloadLayout* const layout = payloadLayoutFor(commandNumber);
  if (layout == nullptr) {
    throw std::invalid_argument("command number " + std::to_string(commandNumber) + " has no payload layout");
  }
  return *layout;
}

}  // namespace

// The lookup throws for an unknown number before its result is dereferenced, so this constructor
// never leaves layout_ null.
CommandPayload::CommandPayload(int commandNumber) : layout_(&layoutServing(commandNumber)) {}

// The integer accessors index image_ directly and rely on this check having run first.
void CommandPayload::requireFit(std::size_t offset, std::size_t width) const {
  if (!fitsAt(offset, width)) {
    throw std::out_of_range("image offset " + std::to_string(offset) + " with width " + std::to_string(width) +
                            " leaves the " + std::to_string(imageSize()) + "-byte image of layout " +
                            std::to_string(layoutNumber()));
  }
}

std::int16_t CommandPayload::int16At(std::size_t offset) const {
  requireFit(offset, 2);
  const auto bits = static_cast<std::uint16_t>(image_[offset] | image_[offset + 1] << 8);
  // Values from 0x8000 up are negative: bytes FE FF give 0xFFFE, and 65534 - 65536 = -2.
  return static_cast<std::int16_t>(bits >= 0x8000U ? static_cast<std::int32_t>(bits) - 0x10000 : bits);
}

std::int32_t CommandPayload::int32At(std::size_t offset) const {
  requireFit(offset, 4);
  const std::uint32_t bits =
      static_cast<std::uint32_t>(image_[offset]) | static_cast<std::uint32_t>(image_[offset + 1]) << 8 |
      static_cast<std::uint32_t>(image_[offset + 2]) << 16 | static_cast<std::uint32_t>(image_[offset + 3]) << 24;
  // The subtraction is split so that no step leaves the 32-bit range: 0x80000000 gives 0 -
  // 0x7FFFFFFF - 1, the minimum, and 0xFFFFFFFF gives 0x7FFFFFFF - 0x7FFFFFFF - 1 = -1.
  return bits >= 0x80000000U ? static_cast<std::int32_t>(bits - 0x80000000U) - 0x7FFFFFFF - 1
                             : static_cast<std::int32_t>(bits);
}

void CommandPayload::setInt16At(std::size_t offset, std::int16_t value) {
  requireFit(offset, 2);
  const auto bits = static_cast<std::uint16_t>(value);
  image_[offset] = static_cast<Byte>(bits & 0xFFU);
  image_[offset + 1] = static_cast<Byte>(bits >> 8);
}

void CommandPayload::setInt32At(std::size_t offset, std::int32_t value) {
  requireFit(offset, 4);
  const auto bits = static_cast<std::uint32_t>(value);
  // 0x01020304 is stored as 04 03 02 01, the order int32At expects.
  for (std::size_t index = 0; index < 4; ++index) {
    image_[offset + index] = static_cast<Byte>((bits >> (8 * index)) & 0xFFU);
  }
}

void CommandPayload::setText(std::string text) {
  if (layout_->textKind != PayloadTextKind::text) {
    throw std::logic_error("a payload of layout " + std::to_string(layoutNumber()) + " holds no text");
  }
  // Only the bytes are assigned here; setLayout17Text replaces the whole block.
  textBlock_.bytes = std::move(text);
}

void CommandPayload::setLayout17Text(CountedBlock text) {
  if (layout_->textKind != PayloadTextKind::verbatimBlock) {
    throw std::logic_error("a payload of layout " + std::to_string(layoutNumber()) + " holds no text block");
  }
  textBlock_ = std::move(text);
}

CommandPayload readPayload(ByteReader& reader, int layoutNumber) {
  CommandPayload payload(layoutNumber);
  readPayload(reader, payload);
  return payload;
}

void readPayload(ByteReader& reader, CommandPayload& payload) {
  const std::span<Byte> image = payload.mutableImage();
  // Image bytes that no step covers keep their earlier values, and if a step throws, the payload
  // keeps what the steps before it stored.
  for (const PayloadStep& step : payload.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      reader.readBytes(image.subspan(step.image.offset, step.image.size));
    } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      payload.setLayout17Text(readCountedBlock(reader));
    } else {
      payload.setText(readCountedText(reader));
    }
  }
}

void writePayload(ByteWriter& writer, const CommandPayload& payload) {
  const std::span<const Byte> image = payload.image();
  // The branches must mirror those of readPayload, or the output could not be read back.
  for (const PayloadStep& step : payload.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      writer.writeBytes(image.subspan(step.image.offset, step.image.size));
    } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      writeCountedBlock(writer, payload.layout17Text());
    } else {
      writeCountedText(writer, payload.text());
    }
  }
}

}  // namespace stagegen
