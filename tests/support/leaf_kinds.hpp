#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "base/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/stored_form.hpp"
#include "codec/walk.hpp"
#include "records/command_payload.hpp"

namespace stagegen::fixtures {

// A kind of leaf (see StoredForm): which leaf types are of it, and one of
// them for the tests.
template <class Leaf>
struct LeafKind {
  using Sample = Leaf;
  template <class T>
  static constexpr bool holds = std::same_as<T, Leaf>;
};
// Blocks of bytes, of every size.
struct ByteBlockKind {
  using Sample = std::array<Byte, 7>;
  template <class T>
  static constexpr bool holds = isByteBlock<T>;
};

template <class... Kinds>
struct LeafKindList {
  // Calls f(std::type_identity<Kind>{}) for every kind, in order.
  template <class F>
  static void forEach(F&& f) {
    (f(std::type_identity<Kinds>{}), ...);
  }
  // Whether pred(std::type_identity<Kind>{}) holds for every kind.
  template <class Pred>
  static constexpr bool all(Pred pred) {
    return (pred(std::type_identity<Kinds>{}) && ...);
  }
  template <class T>
  static constexpr bool lists = (Kinds::template holds<T> || ...);
};

// Every kind of leaf that the records hold, listed once: the stored-form
// tests hold each kind to its claims and the random records fill each, and
// either fails to build while it lacks a kind's case. A record that holds a
// leaf of a kind not listed here fails to build too (the random records, and
// leaf_kinds.cpp for every record file).
using LeafKinds =
    LeafKindList<LeafKind<std::uint8_t>, LeafKind<std::int8_t>, LeafKind<std::int16_t>, LeafKind<std::int32_t>,
                 ByteBlockKind, LeafKind<std::string>, LeafKind<CountedBlock>, LeafKind<CommandPayload>>;

template <class T>
concept ListedLeaf = LeafKinds::lists<std::remove_const_t<T>>;

// A walk that only ever compiles: every leaf of the records walked must be of
// a listed kind.
class ListedLeavesOnly : public WalkModeDefaults {
 public:
  template <class T>
  void leaf(const char* /*name*/, T& /*value*/) {
    static_assert(ListedLeaf<T>, "a leaf of a kind that tests/support/leaf_kinds.hpp does not list");
  }
  template <class List, class Elements>
  void countedList(const char* /*label*/, List& /*list*/, Elements&& elements) {
    elements(0);
  }
  template <NumberSelected R>
  R* selectPayload(R& record, typename R::Number /*number*/) {
    return &record;
  }
};

// Walks a default record of each type, which compiles only if every leaf
// that the records hold is of a listed kind.
template <class Record>
void requireListedLeavesOf() {
  Walk<ListedLeavesOnly> walk;
  Record record{};
  walk.walkValue("", record);
}
template <class... Records>
void requireListedLeaves() {
  (requireListedLeavesOf<Records>(), ...);
}

}  // namespace stagegen::fixtures
