#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/bytes.hpp"
#include "codec/stored_form.hpp"

namespace stagegen {

// Every record of the formats lists its fields once, in stored order, with
// their names, in a function found by argument-dependent lookup:
//
//   template <class Io, RecordOf<Flow> F>   // F is Flow or const Flow
//   void describe(Io& io, F& flow) {
//     io.field("wordA", flow.wordA);
//     io.verbatim("text", flow.text);
//     io.list("commands", "コマンド", flow.commands);
//   }
//
// The one walk (Walk, codec/walk.hpp) is the Io: it goes through that list
// for each of its modes (reading, writing, sizing, checking, JSON). It offers:
//   field(name, value)        a fixed-width value (8, 16 or 32 bits), a block of
//                             bytes (std::array<Byte, N>), a fixed array of
//                             values or records, or a nested record; any other
//                             type with a StoredForm of its own (a command
//                             payload) is a leaf, stored as that form says
//   text(name, text)          a counted text (std::string)
//   verbatim(name, block)     a counted verbatim block (CountedBlock)
//   list(name, label, list)   a resized list (std::vector) or a held one
//                             (HeldList); `label` names one element in the
//                             record path of messages, such as "フロー"
//   rows(name, label, rows)   a fixed number of records (std::array), each
//                             with its own place in the record path
//   selected(name, record)    a number that selects the record's payload (see
//                             NumberSelected)
// The names are string literals, which the binary modes never look at.

template <class R, class Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

namespace detail {
// Accepts every call that a record's field list makes, so that Described can
// ask whether a type has one.
struct AnyVisitor {
  template <class... Args>
  void field(Args&&...);
  template <class... Args>
  void text(Args&&...);
  template <class... Args>
  void verbatim(Args&&...);
  template <class... Args>
  void list(Args&&...);
  template <class... Args>
  void rows(Args&&...);
  template <class... Args>
  void selected(Args&&...);
};
}  // namespace detail

// A type with a field list.
template <class T>
concept Described = requires(detail::AnyVisitor& io, T& record) {
  describe(io, record);
};

// A record whose payload a number selects, so that a payload that does not
// match its number cannot be made (commands, item effects):
//   Number number() const;           the selecting number
//   void selectNumber(Number);       takes the number and a fresh payload of its kind
//   bool visitPayload(f) [const];    calls f(payload) and returns true, or
//                                    returns false when the number has none
//   unsupportedNumberNotice          the notice for a number without a payload
template <class R>
concept NumberSelected = requires(R& record, const R& constRecord) {
  typename R::Number;
  { constRecord.number() } -> std::same_as<typename R::Number>;
  record.selectNumber(typename R::Number{});
  R::unsupportedNumberNotice;
};

template <class T>
inline constexpr bool isByteBlock = false;
template <std::size_t N>
inline constexpr bool isByteBlock<std::array<Byte, N>> = true;

template <class T>
inline constexpr bool isFixedArray = false;
template <class T, std::size_t N>
inline constexpr bool isFixedArray<std::array<T, N>> = true;

// A default record of type T, made once, for a visitor that walks a field
// list over a file's bytes without building the record (RecordChecker,
// the streamed dump): the field lists only ever look at the sizes of its fixed
// arrays.
template <class T>
const T& shapeOf() {
  static const T shape{};
  return shape;
}

// A number-selected record of the number's kind, whose payload is the shape
// to walk a stored payload on: made once for every number, so that millions
// of commands take no allocation each.
template <NumberSelected R>
const R& shapeOfNumber(typename R::Number number) {
  using Number = typename R::Number;
  static_assert(sizeof(Number) == 1, "one shape for each possible number");
  static const std::array<R, 256> shapes = [] {
    std::array<R, 256> all{};
    for (std::size_t index = 0; index < all.size(); ++index) {
      all[index].selectNumber(static_cast<Number>(index));
    }
    return all;
  }();
  return shapes[static_cast<std::uint8_t>(number)];
}

}  // namespace stagegen
