#include "records/command_payload.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "codec/little_endian.hpp"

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

CommandPayload::CommandPayload(int commandNumber) : CommandPayload(layoutServing(commandNumber)) {}

void CommandPayload::requireFit(std::size_t offset, std::size_t width) const {
  if (!fitsAt(offset, width)) {
    throw std::out_of_range("image offset " + std::to_string(offset) + " with width " + std::to_string(width) +
                            " leaves the " + std::to_string(imageSize()) + "-byte image of layout " +
                            std::to_string(layoutNumber()));
  }
}

std::int16_t CommandPayload::int16At(std::size_t offset) const {
  requireFit(offset, 2);
  return loadInt16(bytes_.data() + offset);
}

std::int32_t CommandPayload::int32At(std::size_t offset) const {
  requireFit(offset, 4);
  return loadInt32(bytes_.data() + offset);
}

void CommandPayload::setInt16At(std::size_t offset, std::int16_t value) {
  requireFit(offset, 2);
  storeInt16(bytes_.data() + offset, value);
}

void CommandPayload::setInt32At(std::size_t offset, std::int32_t value) {
  requireFit(offset, 4);
  storeInt32(bytes_.data() + offset, value);
}

void CommandPayload::requireText(PayloadTextKind kind, const char* what) const {
  if (layout_->textKind != kind) {
    throw std::logic_error("a payload of layout " + std::to_string(layoutNumber()) + " holds no " + what);
  }
}

void CommandPayload::replaceTextBytes(ByteSpan text) {
  // A new buffer, since `text` may view the old one.
  ByteBuffer bytes;
  bytes.reserve(imageSize() + text.size());
  bytes.insert(bytes.end(), bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(imageSize()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes_ = std::move(bytes);
}

std::string_view CommandPayload::text() const noexcept {
  if (layout_->textKind != PayloadTextKind::text) {
    return {};
  }
  const ByteSpan bytes = textBytes();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void CommandPayload::setText(std::string_view text) {
  requireText(PayloadTextKind::text, "text");
  replaceTextBytes(ByteSpan(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

CountedBlock CommandPayload::layout17Text() const {
  if (layout_->textKind != PayloadTextKind::verbatimBlock) {
    return {};
  }
  const ByteSpan bytes = textBytes();
  return {layout17TextCount_, std::string(bytes.begin(), bytes.end())};
}

void CommandPayload::setLayout17Text(const CountedBlock& text) {
  requireText(PayloadTextKind::verbatimBlock, "text block");
  replaceTextBytes(ByteSpan(reinterpret_cast<const Byte*>(text.bytes.data()), text.bytes.size()));
  layout17TextCount_ = text.count;
}

void readStored(ByteReader& reader, CommandPayload& payload) {
  payload.bytes_.resize(payload.imageSize());
  for (const PayloadStep& step : payload.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      // Taken anew for each step: the buffer moves when the text is added.
      reader.readBytes(payload.mutableImage().subspan(step.image.offset, step.image.size));
      continue;
    }
    // The buffer holds the image alone: the text's bytes go straight behind it.
    const std::int32_t count = reader.readInt32();
    ByteSpan text = reader.readSpan(storedByteCount(count));
    if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      payload.layout17TextCount_ = count;
    } else {
      text = text.first(static_cast<std::size_t>(std::find(text.begin(), text.end(), Byte{0}) - text.begin()));
    }
    payload.bytes_.insert(payload.bytes_.end(), text.begin(), text.end());
  }
}

bool checkStored(ByteReader& reader, const CommandPayload& shape) {
  bool canonical = true;
  for (const PayloadStep& step : shape.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      static_cast<void>(reader.readSpan(step.image.size));
      continue;
    }
    const std::int32_t count = reader.readInt32();
    const ByteSpan text = reader.readSpan(storedByteCount(count));
    canonical = canonical && (shape.layout().textKind == PayloadTextKind::verbatimBlock || isCanonicalText(count, text));
  }
  return canonical;
}

void writeStored(ByteWriter& writer, const CommandPayload& payload) {
  const std::span<const Byte> image = payload.image();
  for (const PayloadStep& step : payload.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      writer.writeBytes(image.subspan(step.image.offset, step.image.size));
    } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      writer.writeInt32(payload.layout17TextCount_);
      if (payload.layout17TextCount_ > 1) {
        writer.writeBytes(payload.textBytes());
      }
    } else {
      writeCountedText(writer, payload.text());
    }
  }
}

}  // namespace stagegen
