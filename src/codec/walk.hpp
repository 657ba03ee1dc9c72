#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"

namespace stagegen {

// The name under which the walk goes into the payload of a number-selected
// record (see Walk::selected).
inline constexpr const char* selectedPayloadName = "payload";

// The one walk over a record's field list (see describe): it goes through
// nested records, fixed arrays, resized and held lists, rows and number-
// selected payloads, and leaves to a mode only what the mode does at a leaf
// and, where it needs them, at the start and end of a record, array or list.
// Reading, writing, sizing, checking, showing as JSON, reading JSON, finding
// a place and filling with random values are all such modes.
//
// A mode derives from WalkModeDefaults, which does nothing at every hook, and
// hides the hooks it needs:
//   leaf(name, value)               a leaf (see StoredForm); required
//   enterField(name)                a guard held while a named field is walked
//   beginRecord() / endRecord()     around a nested record's fields
//   beginArray(array) / endArray()  around a fixed array's elements
//   enterIndex(index)               a guard held while array element `index`
//                                   is walked
//   countedList(label, list, elements)
//                                   the list's count (see StoredCount): reads,
//                                   writes, sizes or shows it, and walks the
//                                   elements by elements(most), which walks
//                                   at most `most` of them and returns how
//                                   many it walked; required
//   hasElement(list, index, most)   whether there is element `index`: by
//                                   default whether it is below `most` (a
//                                   mode that learns the count only behind
//                                   the elements says so itself)
//   beginRows(rows) / endRows()     around rows
//   enterElement(label, index)      a guard held while a list element or row
//                                   is walked: its place in the record path
//   elementAt(list, index)          the element to walk: by default the
//                                   list's own; a mode that builds nothing
//                                   walks a shape instead
//   selectingNumber(name, number, walk)
//                                   the number that selects a record's
//                                   payload, which the walk holds itself (a
//                                   local given the record's number) and
//                                   follows: by default walk(number) walks it
//                                   as a field's value, which a mode that
//                                   builds its values fills; a mode that
//                                   walks shapes and builds nothing gives it
//                                   here the value it read or took
//   selectPayload(record, number)   the one hook that sees a value to decide
//                                   the walk: the record whose payload to walk
//                                   (the record itself, with the number taken
//                                   when the mode builds, or a shape of the
//                                   number's kind), or nullptr for none
//   noPayload(notice)               the selecting number has no payload
//   fieldValue(name, value, walk)   a named field's value, and
//   element(label, value, walk)     a list element or row: by default
//                                   walk(value) walks into it; a mode that
//                                   takes such values whole (the streamed
//                                   dump) does so instead
// Where a mode's values are const, the walk is over const records.
struct WalkModeDefaults {
  struct NoGuard {};

  NoGuard enterField(const char* /*name*/) { return {}; }
  void beginRecord() {}
  void endRecord() {}
  template <class Array>
  void beginArray(const Array& /*array*/) {}
  void endArray() {}
  NoGuard enterIndex(std::size_t /*index*/) { return {}; }
  template <class List>
  bool hasElement(const List& /*list*/, std::size_t index, std::size_t most) {
    return index < most;
  }
  template <class Rows>
  void beginRows(const Rows& /*rows*/) {}
  void endRows() {}
  NoGuard enterElement(const char* /*label*/, std::size_t /*index*/) { return {}; }
  template <class List>
  auto& elementAt(List& list, std::size_t index) {
    if constexpr (isHeldList<std::remove_const_t<List>>) {
      return list.elements[index];
    } else {
      return list[index];
    }
  }
  void noPayload(std::string_view /*notice*/) {}
  template <class T, class WalkInto>
  void fieldValue(const char* /*name*/, T& value, WalkInto&& walkInto) {
    walkInto(value);
  }
  template <class T, class WalkInto>
  void element(const char* /*label*/, T& value, WalkInto&& walkInto) {
    walkInto(value);
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* /*name*/, T& number, WalkInto&& walkInto) {
    walkInto(number);
  }

  // The three usual answers of selectPayload.
  template <NumberSelected R>
  static R* takeNumber(R& record, typename R::Number number) {
    record.selectNumber(number);
    return &record;
  }
  template <NumberSelected R>
  static const R* asWalked(const R& record) {
    return &record;
  }
  template <NumberSelected R>
  static const R* shapeFor(typename R::Number number) {
    return &shapeOfNumber<R>(number);
  }
};

template <class Mode>
class Walk {
 public:
  template <class... Args>
  explicit Walk(Args&&... args) : mode_(std::forward<Args>(args)...) {}

  Mode& mode() noexcept { return mode_; }
  const Mode& mode() const noexcept { return mode_; }

  // The calls of a field list.
  template <class T>
  void field(const char* name, T& value) {
    [[maybe_unused]] const auto guard = mode_.enterField(name);
    mode_.fieldValue(name, value, [this, name](auto& walked) { this->walkValue(name, walked); });
  }
  template <class S>
  void text(const char* name, S& text) {
    static_assert(std::is_same_v<std::remove_const_t<S>, std::string>, "a counted text is a std::string");
    field(name, text);
  }
  template <class B>
  void verbatim(const char* name, B& block) {
    field(name, block);
  }
  template <class List>
  void list(const char* name, const char* label, List& list) {
    [[maybe_unused]] const auto guard = mode_.enterField(name);
    mode_.countedList(label, list, [this, label, &list](std::size_t most) {
      std::size_t index = 0;
      for (; mode_.hasElement(list, index, most); ++index) {
        [[maybe_unused]] const auto element = mode_.enterElement(label, index);
        mode_.element(label, mode_.elementAt(list, index),
                      [this, label](auto& walked) { this->walkValue(label, walked); });
      }
      return index;
    });
  }
  template <class Rows>
  void rows(const char* name, const char* label, Rows& rows) {
    [[maybe_unused]] const auto guard = mode_.enterField(name);
    mode_.beginRows(rows);
    for (std::size_t index = 0; index < rows.size(); ++index) {
      [[maybe_unused]] const auto element = mode_.enterElement(label, index);
      mode_.element(label, rows[index], [this, label](auto& walked) { this->walkValue(label, walked); });
    }
    mode_.endRows();
  }
  template <class R>
  void selected(const char* name, R& record) {
    typename std::remove_const_t<R>::Number number = record.number();
    {
      [[maybe_unused]] const auto guard = mode_.enterField(name);
      mode_.selectingNumber(name, number, [this, name](auto& held) {
        mode_.fieldValue(name, held, [this, name](auto& walked) { this->walkValue(name, walked); });
      });
    }
    if (auto* const chosen = mode_.selectPayload(record, number)) {
      if (!chosen->visitPayload([this](auto& payload) { this->field(selectedPayloadName, payload); })) {
        mode_.noPayload(std::remove_const_t<R>::unsupportedNumberNotice);
      }
    }
  }

  // A value without a key of its own: a whole record, or an element.
  template <class T>
  void walkValue(const char* name, T& value) {
    using Plain = std::remove_const_t<T>;
    if constexpr (StoredLeaf<Plain>) {
      mode_.leaf(name, value);
    } else if constexpr (isFixedArray<Plain>) {
      mode_.beginArray(value);
      for (std::size_t index = 0; index < value.size(); ++index) {
        [[maybe_unused]] const auto guard = mode_.enterIndex(index);
        walkValue(name, value[index]);
      }
      mode_.endArray();
    } else {
      static_assert(Described<Plain>, "a field is a leaf, a fixed array or a described record");
      mode_.beginRecord();
      describe(*this, value);
      mode_.endRecord();
    }
  }

 private:
  Mode mode_;
};

}  // namespace stagegen
