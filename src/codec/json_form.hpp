#pragma once

namespace stagegen {

// The JSON form of a stored form is written once, beside the stored form, as
// a pair: show, as calls to a presenter (the JSON printer's mode), and take,
// the other way round, as the same calls to a taker (the build's mode),
// which reads them from the JSON text and refuses what does not match:
//   object(members)         an object whose members `members()` gives; the
//                           taker refuses any other value, and a key that no
//                           member asks for
//   member(key, value)      the member `key`, whose value `value()` gives;
//                           the taker refuses an object without it
//   array(elements)         an array whose elements `elements()` gives
//   emptyArray()            an array without elements
//   number(v)               a number; the taker refuses one outside v's type
//   hex(bytes)              hex digits (see hexLineBytes)
//   hexRun(bytes)           the same for a run of any length; the taker
//                           appends the bytes to a std::string
//   text(bytes)             a record's text (see jsonOfText)
// and, on the taker, what lets take follow the form that show chose:
//   atArray()               whether the value is an array
//   objectWith(key, value)  when the value is an object with the member
//                           `key`: takes that member by `value()` and the
//                           object's end, and says so; otherwise leaves the
//                           value for another form
//   optionalMember(key, value)
//                           when the object has the member `key` among
//                           those read or as the next one (a key beside
//                           the one just taken): takes it by `value()` and
//                           says so
//   refuse(refusal, detail) refuses a value that the form cannot hold
//                           (see TakeRefusal)
//
// A third function beside the pair, describeJson(out, shape), says which
// JSON values take accepts, as calls to a describer (the JSON Schema's mode,
// schema/json_schema_mode.hpp), for every value of the shape's kind at once:
//   object(members), member(key, value), array(elements), emptyArray()
//                           as above; an object has no other keys; array's
//                           elements() describes any one element
//   optionalMember(key, value)
//                           a member that the object may lack
//   either(first, second)   exactly one of two forms
//   integer(least, most)    an integer from least to most
//   constant(v)             the number v alone
//   hex(size, mustBeZero)   a block of `size` bytes as hex(bytes) shows it;
//                           the bytes at the offsets where mustBeZero(offset)
//                           holds are 00 (hex(size) for none)
//   hexRun(leadingZero)     hex digits of any number of bytes, as hexRun
//                           takes them; with leadingZero, they begin with 00
//                           when there are any
//   text(zeroBytes, fewest) a record's text, as text(bytes) takes it, of at
//                           least `fewest` bytes; zero bytes only when
//                           zeroBytes
// What take refuses of a value by what another value holds (a count that
// must match other bytes, say) is left out: a describer sees no values.

// Keys that more than one form uses.
inline constexpr const char* jsonCountKey = "count";        // a count of its own: {"count": n}
inline constexpr const char* jsonElementsKey = "elements";  // a list's elements beside its count

}  // namespace stagegen
