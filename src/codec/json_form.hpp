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

// Keys that more than one form uses.
inline constexpr const char* jsonCountKey = "count";        // a count of its own: {"count": n}
inline constexpr const char* jsonElementsKey = "elements";  // a list's elements beside its count

}  // namespace stagegen
