#pragma once

#include <cstddef>
#include <cstdint>

namespace stagegen {

// A leaf's stored form described for other tools (a format description such
// as a Kaitai Struct file), written once beside its stored form as
// StoredForm<T>::outline(out, shape): calls to an outliner, which turns them
// into its own language.
//   integer(bytes, isSigned)          a little-endian integer of `bytes` bytes
//   bytes(size)                       `size` bytes stored as they are
//   counted(form)                     a count, then bytes that it announces
//                                     (see CountedOutline)
//   image(layoutNumber, size, parts)  a record image of `size` bytes, of a
//                                     payload layout, of which parts() gives,
//                                     in stored order:
//     imageRun(offset, size)          image bytes stored as they are
//     imageText(key, offset, size, text)
//                                     the layout's counted text, of key `key`
//                                     in the dump, which text() outlines; the
//                                     `size` image bytes at `offset` are
//                                     reserved for it (00 in the dump's image)
//     imageGap(offset, size)          image bytes that are not stored
//                                     (00 in the dump's image)
// A list's count outlines itself the same way (StoredCount<List>::outline),
// as a count of elements: listCount(form).

// A count stored in front of what it counts: a signed little-endian value of
// `countBytes` bytes; a count of `mostWithoutAny` or less announces nothing.
struct CountedOutline {
  std::size_t countBytes = 0;
  std::int32_t mostWithoutAny = 0;
  // For bytes: whether they are a text that ends at its first zero byte
  // (the rest is stored but not part of the text), rather than a verbatim
  // block.
  bool endsAtFirstZero = false;
};

}  // namespace stagegen
