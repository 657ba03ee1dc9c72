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
  // The image's size is the limit, not the buffer's: a value written past it would run into the
  // text behind the image.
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
  // Only the image is carried over. An 8-byte image with 3 bytes of old text and 5 of new gives 13
  // bytes.
  bytes.reserve(imageSize() + text.size());
  bytes.insert(bytes.end(), bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(imageSize()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes_ = std::move(bytes);
}

std::string_view CommandPayload::text() const noexcept {
  // A verbatimBlock payload has bytes behind its image too, but they come out through
  // layout17Text, together with their count.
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
  // Set last, so that the old text keeps its count if the new buffer cannot be allocated.
  layout17TextCount_ = text.count;
}

namespace {

// `run` joined to the runs in front of it, which end where it begins.
ByteSpan joined(ByteSpan runs, ByteSpan run) {
  return runs.empty() ? run : ByteSpan(runs.data(), runs.size() + run.size());
}

// The image steps `steps` one by one, so that a file that ends among them
// fails at the run that does not fit, with the bytes that run needs.
ByteSpan readRunByRun(ByteReader& in, std::span<const PayloadStep> steps) {
  ByteSpan runs;
  for (const PayloadStep& step : steps) {
    runs = joined(runs, in.readSpan(step.image.size));
  }
  return runs;
}

// The image steps `steps`, `size` stored bytes one after the other: read as
// one span when the file holds them all (as a large stage's millions of
// payloads do), else run by run.
ByteSpan readRuns(ByteReader& in, std::span<const PayloadStep> steps, std::size_t size) {
  return size <= in.remaining() ? in.readSpan(size) : readRunByRun(in, steps);
}

}  // namespace

StoredForm<CommandPayload>::View StoredForm<CommandPayload>::read(ByteReader& in, const CommandPayload& shape) {
  View view;
  view.layout = &shape.layout();
  view.layout->forEachPart([&](std::span<const PayloadStep> steps, std::size_t size,
                               bool behindText) { (behindText ? view.tail : view.runs) = readRuns(in, steps, size); },
                           [&] {
                             if (view.layout->textKind == PayloadTextKind::verbatimBlock) {
                               view.block = StoredForm<CountedBlock>::read(in, {});
                             } else {
                               view.storedText = StoredForm<std::string>::readStored(in);
                               view.text = StoredForm<std::string>::textOf(view.storedText);
                             }
                           });
  return view;
}

void StoredForm<CommandPayload>::build(CommandPayload& payload, const View& view) {
  payload.bytes_.resize(payload.imageSize());
  forEachPart(
      view,
      [&](const PayloadStep& step, ByteSpan run) {
        std::copy(run.begin(), run.end(), payload.bytes_.begin() + static_cast<std::ptrdiff_t>(step.image.offset));
      },
      [] {});
  // The buffer holds the image alone: the text's bytes go straight behind it.
  const std::string_view text = view.layout->textKind == PayloadTextKind::verbatimBlock ? view.block.bytes : view.text;
  payload.bytes_.insert(payload.bytes_.end(), text.begin(), text.end());
  payload.layout17TextCount_ = view.block.count;
}

StoredForm<CommandPayload>::View StoredForm<CommandPayload>::view(const CommandPayload& payload) {
  View view;
  view.layout = &payload.layout();
  // Makes build find the runs by image offset, so `tail` is left unset. The View borrows the
  // payload's buffer and must not be used after the text is replaced or the payload is gone.
  view.runsInImage = true;
  view.runs = payload.image();
  const ByteSpan text = payload.textBytes();
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
  if (view.layout->textKind == PayloadTextKind::verbatimBlock) {
    view.block = {payload.layout17TextCount_, bytes};
  } else {
    view.text = bytes;
  }
  return view;
}

}  // namespace stagegen
