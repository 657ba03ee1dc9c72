#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "inspect/document_format.hpp"
#include "json/json_patch.hpp"

namespace stagegen {

// Bytes of a file that an edit puts in place of the bytes from `begin` to
// `end`.
struct ByteSplice {
  std::size_t begin = 0;
  std::size_t end = 0;
  ByteBuffer bytes;
};

// A file's bytes as an edit leaves them: the bytes it started from with
// splices in increasing order, passed on without copying the bytes that
// stay.
class EditedBytes {
 public:
  EditedBytes(ByteSpan base, std::vector<ByteSplice> splices, ByteBuffer owned = {})
      : owned_(std::move(owned)), base_(owned_.empty() ? base : ByteSpan(owned_)), splices_(std::move(splices)) {}

  bool changed() const noexcept { return !splices_.empty(); }
  void passOn(const ByteSink& sink) const;
  ByteBuffer whole() const;

 private:
  ByteBuffer owned_;  // the bytes of an earlier step, when there was one
  ByteSpan base_;
  std::vector<ByteSplice> splices_;
};

// The file's bytes with the steps of a JSON Patch applied to its document,
// one after the other, all or none, as if its dump had been edited so and
// built: `replace` and `test` anywhere; `add` and `remove` (and so `move`
// and `copy`) on the elements of lists, whose counts follow, and on the
// ".stored" keys and the document's "bytesBehind"; a field or an element of
// a fixed array or rows only replaced. A new value is built as build builds
// it, its part alone; the bytes around it are kept as they are. A number
// that selects a payload keeps its payload's form unless the record is
// replaced whole. A refusal is an InputError naming the file and the
// pointer, followed by `stepPlace(index)` of the step.
EditedBytes patchedBytes(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                         std::span<const JsonPatchStep> steps,
                         const std::function<std::string(std::size_t)>& stepPlace);

}  // namespace stagegen
