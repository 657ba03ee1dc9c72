#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/bytes.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/stored_form.hpp"
#include "records/payload_layouts.hpp"

namespace stagegen {

// The payload of a command: the record image of its layout (all bytes zero
// when fresh) and, for layouts 17 and 19, the text held beside it. Values are
// addressed by image offset whatever the layout; a value set at an image offset
// is stored at the stored offset that the layout gives for it.
//
// The image and the text's bytes share one buffer of exactly their size: a
// large stage holds millions of commands, and an image of the largest layout's
// size in every one of them would take more than twice the file's size in
// memory. Copies are deep by construction.
class CommandPayload {
 public:
  // A fresh payload of the layout that serves `commandNumber`; throws
  // std::invalid_argument for a number without a layout.
  explicit CommandPayload(int commandNumber);
  explicit CommandPayload(const PayloadLayout& layout) : layout_(&layout), bytes_(layout.imageSize) {}

  const PayloadLayout& layout() const noexcept { return *layout_; }
  int layoutNumber() const noexcept { return layout_->number(); }

  // The image's bytes stay where they are until the text is replaced.
  std::size_t imageSize() const noexcept { return layout_->imageSize; }
  std::span<const Byte> image() const noexcept { return {bytes_.data(), imageSize()}; }
  std::span<Byte> mutableImage() noexcept { return {bytes_.data(), imageSize()}; }

  // Whether `width` bytes at image offset `offset` lie inside the image.
  bool fitsAt(std::size_t offset, std::size_t width) const noexcept {
    return offset <= imageSize() && width <= imageSize() - offset;
  }

  // Little-endian values in the image; an offset whose value would leave the
  // image throws std::out_of_range.
  std::int16_t int16At(std::size_t offset) const;
  std::int32_t int32At(std::size_t offset) const;
  void setInt16At(std::size_t offset, std::int16_t value);
  void setInt32At(std::size_t offset, std::int32_t value);

  // Layout 19: the text (Shift_JIS bytes without the terminating zero);
  // empty for other layouts. setText throws std::logic_error for a payload of
  // another layout, which would drop the text on writing.
  std::string_view text() const noexcept;
  void setText(std::string_view text);

  // Layout 17: the text block, count and bytes as read; a count of 0 and no
  // bytes for other layouts. setLayout17Text throws std::logic_error for a
  // payload of another layout.
  CountedBlock layout17Text() const;
  void setLayout17Text(const CountedBlock& text);

  friend bool operator==(const CommandPayload&, const CommandPayload&) = default;

 private:
  friend struct StoredForm<CommandPayload>;

  void requireFit(std::size_t offset, std::size_t width) const;
  void requireText(PayloadTextKind kind, const char* what) const;
  // The text's bytes, behind the image.
  ByteSpan textBytes() const noexcept { return ByteSpan(bytes_).subspan(imageSize()); }
  void replaceTextBytes(ByteSpan text);

  const PayloadLayout* layout_;
  // The image, then the text's bytes: for layout 17 as read, for layout 19
  // the text (its count is recomputed on writing).
  ByteBuffer bytes_;
  // Layout 17: the text's count as read; 0 for other layouts.
  std::int32_t layout17TextCount_ = 0;
};

// The payload's stored form, which its layout describes as data: the image's
// stored runs in increasing offset order, with the layout's text at its
// place, read and written by the counted forms (a text for layout 19, a
// verbatim block for layout 17). Building fills the stored fields of the
// payload's layout; image bytes that are not stored (the gaps) keep their
// values, which are zero in a fresh payload.
template <>
struct StoredForm<CommandPayload> {
  // The keys of its JSON form, which are also the parts that a place in it names.
  static constexpr const char* layoutKey = "layout";
  static constexpr const char* imageKey = "image";
  static constexpr const char* textKey = "text";
  static constexpr const char* textStoredKey = "text.stored";  // see StoredText

  // The image's stored runs, either in a payload's image (at their image
  // offsets) or where they lie in a file (one after the other, in front of
  // and behind the text), and the text.
  struct View {
    const PayloadLayout* layout = nullptr;
    bool runsInImage = false;
    ByteSpan runs;                               // the image, or the stored runs in front of the text
    ByteSpan tail;                               // the stored runs behind the text
    StoredForm<std::string>::View text;          // layout 19
    StoredText storedText;                       // the text as read, where it was read
    const TakenStoredText* takenText = nullptr;  // the text's stored form to write, when taken
    StoredForm<CountedBlock>::View block;        // layout 17
  };
  // Made of image runs (kept whatever they hold) and the layout's counted
  // text or block.
  static constexpr bool keepsEveryStoredForm = false;
  static bool keepsStoredForm(const View& view) {
    switch (view.layout->textKind) {
      case PayloadTextKind::text:
        return StoredForm<std::string>::keepsEveryStoredForm;
      case PayloadTextKind::verbatimBlock:
        return StoredForm<CountedBlock>::keepsEveryStoredForm;
      case PayloadTextKind::none:
        break;
    }
    return StoredForm<std::array<Byte, 1>>::keepsEveryStoredForm;
  }

  // The view's image runs and text in stored order (see
  // PayloadLayout::forEachPart): run(step, bytes) with each run's bytes,
  // wherever the view holds them, and text().
  template <class Run, class Text>
  static void forEachPart(const View& view, Run&& run, Text&& text) {
    view.layout->forEachPart(
        [&](std::span<const PayloadStep> steps, std::size_t /*size*/, bool behindText) {
          const ByteSpan stored = behindText ? view.tail : view.runs;
          std::size_t at = 0;
          for (const PayloadStep& step : steps) {
            run(step, view.runsInImage ? view.runs.subspan(step.image.offset, step.image.size)
                                       : stored.subspan(at, step.image.size));
            at += step.image.size;
          }
        },
        text);
  }
  // The layout's counted text, by its counted form.
  template <class Out>
  static void writeText(Out& out, const View& view) {
    if (view.layout->textKind == PayloadTextKind::verbatimBlock) {
      StoredForm<CountedBlock>::write(out, view.block);
    } else if (view.takenText != nullptr) {
      StoredForm<std::string>::writeStored(out, *view.takenText);
    } else {
      StoredForm<std::string>::write(out, view.text);
    }
  }

  static View read(ByteReader& in, const CommandPayload& shape);
  static void build(CommandPayload& payload, const View& view);
  static View view(const CommandPayload& payload);
  template <class Out>
  static void write(Out& out, const View& view) {
    forEachPart(
        view, [&](const PayloadStep& /*step*/, ByteSpan run) { out.writeBytes(run); }, [&] { writeText(out, view); });
  }
  // The part of the payload whose written bytes hold `offset` (counted from
  // the payload's first byte): "image" or "text".
  static const char* partAt(const View& view, std::size_t offset) {
    const char* part = nullptr;
    std::size_t end = 0;
    const auto passed = [&](std::size_t size, const char* key) {
      end += size;
      if (part == nullptr && offset < end) {
        part = key;
      }
    };
    forEachPart(
        view, [&](const PayloadStep& /*step*/, ByteSpan run) { passed(run.size(), imageKey); },
        [&] {
          WrittenSize text;
          writeText(text, view);
          passed(text.size(), textKey);
        });
    return part == nullptr ? imageKey : part;
  }
  static std::size_t minimumSize(const CommandPayload& shape) { return shape.layout().minimumStoredSize(); }

  // The layout's stored runs and its text in stored order (by the one walk
  // over its stored form), then its gaps.
  template <class Outliner>
  static void outline(Outliner& out, const CommandPayload& shape) {
    const PayloadLayout& layout = shape.layout();
    out.image(layout.number(), layout.imageSize, [&] {
      layout.forEachPart(
          [&](std::span<const PayloadStep> steps, std::size_t /*size*/, bool /*behindText*/) {
            for (const PayloadStep& step : steps) {
              out.imageRun(step.image.offset, step.image.size);
            }
          },
          [&] {
            out.imageText(textKey, layout.textRange.offset, layout.textRange.size, [&] {
              if (layout.textKind == PayloadTextKind::verbatimBlock) {
                StoredForm<CountedBlock>::outline(out, {});
              } else {
                StoredForm<std::string>::outline(out, {});
              }
            });
          });
      for (const ImageRange& gap : layout.gapRanges()) {
        out.imageGap(gap.offset, gap.size);
      }
    });
  }

  // {"layout": n, "image": <hex>, "text": <text or block>}: the whole image,
  // gaps included, so that a field is found at its image offset; a text
  // read as `storedText` that the payload would not write back so has its
  // "text.stored" behind it.
  template <class Presenter>
  static void show(Presenter& out, const CommandPayload& payload, const StoredText* storedText = nullptr) {
    out.object([&] {
      out.member(layoutKey, [&] { out.number(payload.layoutNumber()); });
      out.member(imageKey, [&] { out.hex(payload.image()); });
      if (payload.layout().textKind == PayloadTextKind::text) {
        out.member(textKey, [&] { StoredForm<std::string>::show(out, std::string(payload.text())); });
        if (storedText != nullptr && !StoredForm<std::string>::isWritten(*storedText)) {
          out.member(textStoredKey, [&] { StoredForm<std::string>::showStored(out, *storedText); });
        }
      } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
        out.member(textKey, [&] { StoredForm<CountedBlock>::show(out, payload.layout17Text()); });
      }
    });
  }
  // The image bytes that are not stored, which the JSON form holds as 00:
  // the gaps and the bytes reserved for the text.
  template <class Range>
  static void forEachUnstoredRange(const PayloadLayout& layout, Range&& range) {
    for (const ImageRange& gap : layout.gapRanges()) {
      range(gap);
    }
    if (layout.textKind != PayloadTextKind::none) {
      range(layout.textRange);
    }
  }
  // What take accepts into a payload of the shape's layout.
  template <class Describer>
  static void describeJson(Describer& out, const CommandPayload& shape) {
    const PayloadLayout& layout = shape.layout();
    const auto unstored = [&layout](std::size_t offset) {
      bool held = false;
      forEachUnstoredRange(
          layout, [&](const ImageRange& range) { held = held || (offset >= range.offset && offset < range.end()); });
      return held;
    };
    out.object([&] {
      out.member(layoutKey, [&] { out.constant(shape.layoutNumber()); });
      out.member(imageKey, [&] { out.hex(shape.imageSize(), unstored); });
      if (layout.textKind == PayloadTextKind::text) {
        out.member(textKey, [&] { StoredForm<std::string>::describeJson(out, std::string()); });
        out.optionalMember(textStoredKey, [&] { StoredForm<std::string>::describeStored(out); });
      } else if (layout.textKind == PayloadTextKind::verbatimBlock) {
        out.member(textKey, [&] { StoredForm<CountedBlock>::describeJson(out, CountedBlock{}); });
      }
    });
  }
  // Into a payload of the number's layout: the image is taken whole, and its
  // bytes that are not stored must be 0, as they would be lost on writing.
  // A text's "text.stored" is taken into `storedText`, when given.
  template <class Taker>
  static void take(Taker& in, CommandPayload& payload, std::optional<TakenStoredText>* storedText = nullptr) {
    in.object([&] {
      in.member(layoutKey, [&] {
        std::int32_t layout = 0;
        in.number(layout);
        if (layout != payload.layoutNumber()) {
          in.refuse(TakeRefusal::otherLayout, static_cast<std::size_t>(payload.layoutNumber()));
        }
      });
      in.member(imageKey, [&] {
        const std::span<Byte> image = payload.mutableImage();
        in.hex(image);
        const auto requireZero = [&](const ImageRange& range) {
          for (std::size_t offset = range.offset; offset < range.end(); ++offset) {
            if (image[offset] != 0) {
              in.refuse(TakeRefusal::unstoredImageByte, offset);
            }
          }
        };
        forEachUnstoredRange(payload.layout(), requireZero);
      });
      if (payload.layout().textKind == PayloadTextKind::text) {
        in.member(textKey, [&] {
          std::string text;
          StoredForm<std::string>::take(in, text);
          payload.setText(text);
        });
        if (storedText != nullptr) {
          in.optionalMember(textStoredKey,
                            [&] { storedText->emplace(StoredForm<std::string>::takeStored(in, payload.text())); });
        }
      } else if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
        in.member(textKey, [&] {
          CountedBlock text;
          StoredForm<CountedBlock>::take(in, text);
          payload.setLayout17Text(text);
        });
      }
    });
  }
};

}  // namespace stagegen
