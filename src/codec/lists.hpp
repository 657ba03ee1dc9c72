#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/json_form.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_outline.hpp"

namespace stagegen {

// Lists are a signed 32-bit element count followed by the elements; a count of
// 0 or less means no elements. Two rules exist for what a count becomes.

// Held count: the count is kept exactly as read and written back unchanged,
// negative values included. The list holds `count` elements when the count is
// positive and none otherwise; code that edits elements never changes how
// many there are.
template <class T>
struct HeldList {
  std::int32_t count = 0;
  std::vector<T> elements;

  friend bool operator==(const HeldList&, const HeldList&) = default;
};

// Resized list: a std::vector. The reader takes as many elements as the count
// announces and the writer writes the list's current size, so a negative
// count comes back as 0 (the dump, which shows the count as stored, keeps it
// for the build).

template <class T>
inline constexpr bool isHeldList = false;
template <class T>
inline constexpr bool isHeldList<HeldList<T>> = true;

// The fewest stored bytes of an element (codec/stored_size.hpp), which bounds
// a list's count.
template <class T>
std::size_t minimumStoredSize();

// A list's count as the walk handles it: the count as stored (or as it would
// be written) and the number of elements held.
struct ListCountView {
  std::int32_t stored = 0;
  std::size_t elements = 0;
};

// A list's count as a stored form of its own, the one place that says what
// each kind of list does with its count:
//   View read(cursor, label)   the bounded read: a count that the bytes left
//                              could not hold, at the element's fewest stored
//                              bytes each, is refused before anything is
//                              allocated for it; `label` names the elements
//                              in the message
//   View view(list)            the other way round, for writing
//   void build(list, view)     the list with its count and as many default
//                              elements as the count announces
//   written(view)              the count that writing the list gives
//   writeTaken(out, view)      the count that the JSON form gave, as the
//                              build writes it
//   void write(out, view)      the encoder, for any output of bytes
//   minimumSize                the bytes it takes on disk
//   show(out, view, elements)  its JSON form around the elements (which
//                              elements() shows), as calls to a presenter
//                              (see codec/json_form.hpp)
//   View take(in, elements)    the other way round, as calls to a taker:
//                              the count that the JSON form gives, with the
//                              elements taken by elements(), which returns
//                              how many it took
//   outline(out)               its stored form for other tools (see
//                              codec/stored_outline.hpp)
//   describeJson(out, element) the JSON values that take accepts, as calls
//                              to a describer, element() describing one
//                              element
template <class List>
struct StoredCount;

namespace detail {
// What both kinds of list store alike: the count as a 32-bit value.
template <class List, class T>
struct CountForm {
  using Element = T;
  using View = ListCountView;
  using Stored = std::int32_t;
  static constexpr std::size_t minimumSize = sizeof(Stored);

  static View read(ByteReader& in, const char* label) {
    const Stored stored = StoredForm<Stored>::read(in, {});
    return {stored, in.elementCount(stored, minimumStoredSize<T>(), label)};
  }
  template <class Out>
  static void write(Out& out, View view) {
    StoredForm<Stored>::write(out, StoredCount<List>::written(view));
  }

  // The count that the JSON form gave, which the build writes: a resized
  // list's negative count too.
  template <class Out>
  static void writeTaken(Out& out, View view) {
    StoredForm<Stored>::write(out, view.stored);
  }

  // The array of its elements, or, for a negative count, which holds none,
  // {"count": n, "elements": []}, so that the count comes back.
  static constexpr bool shownAsObject(std::int32_t stored) { return stored < 0; }
  template <class Presenter, class Elements>
  static void show(Presenter& out, ListCountView view, Elements&& elements) {
    if (!shownAsObject(view.stored)) {
      out.array(elements);
      return;
    }
    out.object([&] {
      out.member(jsonCountKey, [&] { out.number(view.stored); });
      out.member(jsonElementsKey, [&] { out.emptyArray(); });
    });
  }
  // The members of the object form behind its count.
  template <class Taker>
  static void takeCountMembers(Taker& in, ListCountView& view) {
    in.number(view.stored);
    if (!shownAsObject(view.stored)) {
      in.refuse(TakeRefusal::countNotNegative);
    }
    in.member(jsonElementsKey, [&] { in.emptyArray(); });
  }

  template <class Outliner>
  static void outline(Outliner& out) {
    out.listCount(CountedOutline{sizeof(Stored), largestCountWithoutElements, false});
  }

  // Either form, whichever the list's kind tries first.
  template <class Describer, class Element>
  static void describeJson(Describer& out, Element&& element) {
    out.either([&] { out.array(element); },
               [&] {
                 out.object([&] {
                   out.member(jsonCountKey, [&] { out.integer(std::numeric_limits<Stored>::min(), -1); });
                   out.member(jsonElementsKey, [&] { out.emptyArray(); });
                 });
               });
  }

  // The elements as a JSON array: the count is as many as there are.
  template <class Taker, class Elements>
  static View takeArray(Taker& in, Elements&& elements) {
    std::size_t taken = 0;
    in.array([&] { taken = elements(); });
    if (taken > static_cast<std::size_t>(std::numeric_limits<Stored>::max())) {
      in.refuse(TakeRefusal::tooManyElements);
    }
    return {static_cast<Stored>(taken), taken};
  }
};
}  // namespace detail

template <class T>
struct StoredCount<std::vector<T>> : detail::CountForm<std::vector<T>, T> {
  static ListCountView view(const std::vector<T>& list) {
    return {static_cast<std::int32_t>(list.size()), list.size()};
  }
  static void build(std::vector<T>& list, ListCountView view) {
    list.clear();
    list.resize(view.elements);
  }
  // The size, which is 0 for a negative count: the record holds none. The
  // dump, which shows the count as stored, keeps it.
  static std::int32_t written(ListCountView view) { return static_cast<std::int32_t>(view.elements); }

  // An object with a count, or else the array.
  template <class Taker, class Elements>
  static ListCountView take(Taker& in, Elements&& elements) {
    ListCountView view;
    if (in.objectWith(jsonCountKey, [&] { StoredCount::takeCountMembers(in, view); })) {
      return view;
    }
    return StoredCount::takeArray(in, elements);
  }
};

template <class T>
struct StoredCount<HeldList<T>> : detail::CountForm<HeldList<T>, T> {
  static ListCountView view(const HeldList<T>& list) { return {list.count, list.elements.size()}; }
  static void build(HeldList<T>& list, ListCountView view) {
    list.count = view.stored;
    list.elements.clear();
    list.elements.resize(view.elements);
  }
  static std::int32_t written(ListCountView view) { return view.stored; }

  // The array, or else the object with a count.
  template <class Taker, class Elements>
  static ListCountView take(Taker& in, Elements&& elements) {
    if (in.atArray()) {
      return StoredCount::takeArray(in, elements);
    }
    ListCountView view;
    in.object([&] { in.member(jsonCountKey, [&] { StoredCount::takeCountMembers(in, view); }); });
    return view;
  }
};

}  // namespace stagegen
