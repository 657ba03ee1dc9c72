#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "inspect/built_bytes.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/json_output.hpp"
#include "json/json_path.hpp"
#include "json/json_text.hpp"
#include "json/pointed_value.hpp"

namespace stagegen {

// The parts of a file's record that a JSON pointer into its dump can lead
// to, as an edit treats them.
enum class PartKind {
  field,    // a record's field; its JSON is an object of the field's members
            // (its key, and for a text the ".stored" key beside it)
  element,  // an element of a resized or held list
  listEnd,  // the place behind a list's last element, where one can be added
  slot,     // an element of a fixed array or a row, which are as many as ever
  record,   // a record whose number selects its payload, for a pointer to
            // that number: the number and the payload go together
};

// The count of a list whose elements an edit adds or removes.
struct ListAround {
  std::size_t countOffset = 0;
  ListCountView count;
  // The count's bytes for the list with `elements` elements, by its stored form.
  ByteBuffer (*countBytes)(std::size_t elements) = nullptr;
};

// What a pointer leads to in a file's bytes (see locatePart).
struct LocatedPart {
  bool found = false;
  PartKind kind = PartKind::field;
  // The part's bytes.
  std::size_t begin = 0;
  std::size_t end = 0;
  // The tokens that lead to the value whose JSON the part's is (the record
  // of a field, the element itself); the rest lead inside that JSON.
  std::size_t depth = 0;
  std::optional<ListAround> list;  // element, listEnd
  // The part's JSON, as dump shows it, from the file's bytes.
  std::function<void(ByteSpan data, PointedValue& out)> show;
  // The part's bytes from its JSON, as build takes it (see builtPart).
  std::function<BuiltBytes(JsonText& text, const std::string& fileName, const std::string& pointer)> build;
  // record: the key of its number, and whether two numbers select payloads
  // of the same form.
  const char* numberKey = "";
  std::function<bool(std::int64_t, std::int64_t)> samePayloadForm;

  // Not found: how many tokens lead to a part that is there, and when that
  // part is a list, its elements.
  std::size_t reached = 0;
  std::optional<std::size_t> elementsReached;
  // Behind the record: the offset of the bytes that the document shows
  // under "bytesBehind".
  std::size_t recordEnd = 0;
};

// The bytes of one part of a record file built from its JSON, as build
// builds the whole file: a BuildMode walk over the part's shape, which
// `walkPart(walk)` makes, going on past mistakes and refusing them together
// at the end; the text's JSON paths begin at `pointer`, the part's place in
// the document, and its lines and columns are not told, since the text is
// the program's own.
template <class WalkPart>
BuiltBytes builtPart(JsonText& text, const std::string& fileName, const std::string& pointer, WalkPart&& walkPart) {
  JsonCursor cursor(text, fileName);
  cursor.goOnPastMistakes();
  cursor.placeUnder(pointer);
  cursor.problems().omitTextPlaces();
  BuiltBytes bytes;
  Walk<BuildMode> walk(cursor, bytes);
  try {
    walkPart(walk);
  } catch (const JsonValueRefused&) {
    // The part's own value, which no walk around it takes past: what was
    // noted is the refusal.
    cursor.refuseNoted();
  }
  cursor.finish();
  return bytes;
}

// Finds the part of a file's record that a pointer leads to, as a mode of
// the one walk over the record's shape: the file is read leaf by leaf as the
// check reads it (every bound, message and record path of a malformed file
// is the check's), all of it, and the part is where the pointer's tokens
// lead: keys to fields, indexes to elements. A field holding a leaf, a list
// shown with its count or a whole list ends the way; what is left of the
// pointer leads inside the part's JSON. With `toListEnd`, the index behind a
// list's last element (or "-") leads to the list's end.
class LocateMode : public WalkModeDefaults {
 public:
  LocateMode(ByteSpan data, std::string fileName, std::span<const std::string> tokens, bool toListEnd)
      : cursor_(data, std::move(fileName)), tokens_(tokens), toListEnd_(toListEnd) {}

  NoGuard enterField(const char* name) {
    key_ = name;
    return {};
  }
  template <class T>
  void leaf(const char* /*name*/, const T& shape) {
    static_cast<void>(StoredForm<T>::read(cursor_, shape));
  }
  template <class T, class WalkInto>
  void fieldValue(const char* name, T& value, WalkInto&& walkInto) {
    if (onPath() && (names(name) || namesStored<T>(name))) {
      visit(PartKind::field, name, value, walkInto);
    } else {
      skip(value, walkInto);
    }
  }
  template <class T, class WalkInto>
  void element(const char* label, T& value, WalkInto&& walkInto) {
    if (onPath() && names(elementIndex_)) {
      visit(containers_.back().list ? PartKind::element : PartKind::slot, label, value, walkInto);
    } else {
      skip(value, walkInto);
    }
  }
  ByteReader::Scope enterElement(const char* label, std::size_t index) {
    elementIndex_ = index;
    return ByteReader::Scope(cursor_, label, static_cast<std::int64_t>(index));
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& /*list*/, std::size_t /*index*/) {
    static const auto& shape = shapeOf<typename StoredCount<List>::Element>();
    return shape;
  }

  template <class List, class Elements>
  void countedList(const char* label, const List& list, Elements&& elements) {
    const char* const key = key_;
    const std::size_t begin = cursor_.offset();
    const ListCountView count = StoredCount<List>::read(cursor_, label);
    if (!onPath() || !names(key)) {
      ++offPath_;
      elements(count.elements);
      --offPath_;
      return;
    }
    if (depth_ + 1 == tokens_.size() || StoredCount<List>::shownAsObject(count.stored)) {
      const auto walkPart = [key, label, &list](auto& walk) {
        walk.mode().beginRecord();
        walk.list(key, label, list);
        walk.mode().endRecord();
      };
      found(PartKind::field, depth_, begin, walkPart);
      elements(count.elements);
      part_.end = cursor_.offset();
      return;
    }
    ++depth_;
    reach(count.elements);
    containers_.push_back(Container{true});
    lists_.push_back(ListAround{begin, count, [](std::size_t held) {
                                  ByteWriter writer;
                                  const auto size = static_cast<std::int32_t>(held);
                                  StoredCount<List>::write(writer, ListCountView{size, held});
                                  return writer.take();
                                }});
    elements(count.elements);
    if (!found_ && toListEnd_ && depth_ + 1 == tokens_.size() &&
        (tokens_[depth_] == "-" || jsonArrayIndex(tokens_[depth_]) == count.elements)) {
      // An element added there is built on the list's element shape.
      found(PartKind::listEnd, depth_ + 1, cursor_.offset(),
            [label](auto& walk) { walk.walkValue(label, shapeOf<typename StoredCount<List>::Element>()); });
      part_.end = part_.begin;
      part_.list = lists_.back();
    }
    lists_.pop_back();
    containers_.pop_back();
    --depth_;
  }

  template <class Rows>
  void beginRows(const Rows& rows) {
    const char* const key = key_;
    if (!onPath() || !names(key)) {
      ++offPath_;
      rows_.push_back(RowsWay::skipped);
      return;
    }
    if (depth_ + 1 == tokens_.size()) {
      const auto walkPart = [key, &rows](auto& walk) {
        walk.mode().beginRecord();
        walk.rows(key, "", rows);
        walk.mode().endRecord();
      };
      found(PartKind::field, depth_, cursor_.offset(), walkPart);
      rows_.push_back(RowsWay::found);
      return;
    }
    ++depth_;
    reach(rows.size());
    containers_.push_back(Container{false});
    rows_.push_back(RowsWay::followed);
  }
  void endRows() {
    switch (rows_.back()) {
      case RowsWay::skipped:
        --offPath_;
        break;
      case RowsWay::found:
        part_.end = cursor_.offset();
        break;
      case RowsWay::followed:
        containers_.pop_back();
        --depth_;
        break;
    }
    rows_.pop_back();
  }

  // The number that selects a payload, which the walk then follows.
  template <class T, class WalkInto>
  void selectingNumber(const char* name, T& number, WalkInto&& /*walkInto*/) {
    StoredForm<T>::build(number, StoredForm<T>::read(cursor_, number));
    numberLed_ = onPath() && names(name) ? name : nullptr;
  }
  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number number) {
    if (numberLed_ != nullptr) {
      // The part is the record whose fields are being walked.
      Frame& frame = frames_.back();
      part_ = frame.part;
      part_.found = true;
      part_.kind = PartKind::record;
      part_.numberKey = numberLed_;
      part_.samePayloadForm = [](std::int64_t first, std::int64_t second) {
        using Number = typename R::Number;
        return payloadForm(shapeOfNumber<R>(static_cast<Number>(first))) ==
               payloadForm(shapeOfNumber<R>(static_cast<Number>(second)));
      };
      found_ = true;
      frame.endsPart = true;
      numberLed_ = nullptr;
    }
    return shapeFor<R>(number);
  }

  // What the walk found; behind the record, once it has been walked.
  LocatedPart result() {
    part_.recordEnd = cursor_.offset();
    if (!part_.found) {
      part_.reached = reached_;
      part_.elementsReached = elementsReached_;
    }
    return std::move(part_);
  }

 private:
  struct Container {
    bool list = false;  // a list; rows otherwise
  };
  enum class RowsWay { skipped, found, followed };
  // A record on the way, which the part is when the pointer leads to its
  // selecting number.
  struct Frame {
    LocatedPart part;
    bool endsPart = false;
  };

  bool onPath() const noexcept { return offPath_ == 0 && !found_; }
  bool names(std::string_view step) const { return depth_ < tokens_.size() && tokens_[depth_] == step; }
  bool names(std::size_t index) const { return depth_ < tokens_.size() && jsonArrayIndex(tokens_[depth_]) == index; }
  template <class T>
  bool namesStored(const char* name) const {
    if constexpr (std::is_same_v<std::remove_const_t<T>, std::string>) {
      return depth_ < tokens_.size() && tokens_[depth_].size() > std::string_view(name).size() &&
             tokens_[depth_].starts_with(name) &&
             tokens_[depth_].substr(std::string_view(name).size()) == jsonStoredSuffix;
    } else {
      return false;
    }
  }
  void reach(std::optional<std::size_t> elements = std::nullopt) {
    if (depth_ > reached_ || (depth_ == reached_ && elements)) {
      reached_ = depth_;
      elementsReached_ = elements;
    }
  }

  template <class T, class WalkInto>
  void skip(T& value, WalkInto&& walkInto) {
    ++offPath_;
    walkInto(value);
    --offPath_;
  }

  // A part on the path, which the pointer names: the part itself when the
  // pointer ends there or leads inside its JSON, or else the way on.
  template <class T, class WalkInto>
  void visit(PartKind kind, const char* name, T& value, WalkInto&& walkInto) {
    using Plain = std::remove_const_t<T>;
    const std::size_t begin = cursor_.offset();
    if (depth_ + 1 == tokens_.size() || StoredLeaf<Plain> || namesStored<T>(name)) {
      if (kind == PartKind::field) {
        found(kind, depth_, begin, [name, &value](auto& walk) {
          walk.mode().beginRecord();
          walk.field(name, value);
          walk.mode().endRecord();
        });
      } else {
        found(kind, depth_ + 1, begin, [name, &value](auto& walk) { walk.walkValue(name, value); });
        if (kind == PartKind::element) {
          part_.list = lists_.back();
        }
      }
      walkInto(value);
      part_.end = cursor_.offset();
      return;
    }
    ++depth_;
    reach();
    if constexpr (isFixedArray<Plain>) {
      containers_.push_back(Container{false});
      for (std::size_t index = 0; index < value.size(); ++index) {
        if (onPath() && names(index)) {
          visit(PartKind::slot, name, value[index], walkInto);
        } else {
          skip(value[index], walkInto);
        }
      }
      containers_.pop_back();
    } else {
      Frame frame;
      frame.part.begin = begin;
      frame.part.depth = depth_;
      setForms(frame.part, [name, &value](auto& walk) { walk.walkValue(name, value); });
      frames_.push_back(std::move(frame));
      walkInto(value);
      if (frames_.back().endsPart) {
        part_.end = cursor_.offset();
      }
      frames_.pop_back();
    }
    --depth_;
  }

  template <class WalkPart>
  void found(PartKind kind, std::size_t depth, std::size_t begin, const WalkPart& walkPart) {
    part_.found = true;
    part_.kind = kind;
    part_.depth = depth;
    part_.begin = begin;
    setForms(part_, walkPart);
    found_ = true;
  }
  template <class WalkPart>
  static void setForms(LocatedPart& part, const WalkPart& walkPart) {
    const std::size_t begin = part.begin;
    part.show = [walkPart, begin](ByteSpan data, PointedValue& out) {
      Walk<StoredShowMode<PointedValue>> walk(data, begin, out);
      walkPart(walk);
    };
    part.build = [walkPart](JsonText& text, const std::string& fileName, const std::string& pointer) {
      return builtPart(text, fileName, pointer, walkPart);
    };
  }

  // The JSON of a fresh payload of a record of this number's kind: the same
  // for two numbers exactly when they select payloads of the same form.
  template <NumberSelected R>
  static std::string payloadForm(const R& shape) {
    std::string text;
    JsonPrinter printer([&text](std::string_view chunk) { text += chunk; });
    JsonWriter<JsonPrinter> writer(printer);
    printer.beginArray(false);
    shape.visitPayload([&](const auto& payload) { writer.walkValue("payload", payload); });
    printer.endArray();
    printer.finish();
    return text;
  }

  ByteReader cursor_;
  std::span<const std::string> tokens_;
  bool toListEnd_;
  const char* key_ = "";
  std::size_t elementIndex_ = 0;
  std::size_t depth_ = 0;    // the tokens that lead to the part being walked, when on the path
  std::size_t offPath_ = 0;  // parts off the path that are being walked
  bool found_ = false;
  const char* numberLed_ = nullptr;
  std::size_t reached_ = 0;
  std::optional<std::size_t> elementsReached_;
  std::vector<Container> containers_;
  std::vector<ListAround> lists_;
  std::vector<RowsWay> rows_;
  std::vector<Frame> frames_;
  LocatedPart part_;
};

// The part of the Record in `bytes` that `tokens` lead to, the whole file
// read as the check reads it (a malformed file is its InputError).
template <class Record>
LocatedPart locatePart(ByteSpan bytes, const std::string& fileName, std::span<const std::string> tokens,
                       bool toListEnd) {
  Walk<LocateMode> walk(bytes, fileName, tokens, toListEnd);
  walk.walkValue("", shapeOf<Record>());
  return walk.mode().result();
}

}  // namespace stagegen
