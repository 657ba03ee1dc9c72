/*
 * Applies JSON Patch steps to an encoded document by turning each change into splices: ranges of
 * the current bytes and what takes their place. DocumentEditor finds the part that a pointer leads
 * to; a change inside a part goes through its JSON and back to bytes, while adding or removing a
 * list element splices that element and the list's count. patchedBytes runs the steps in order and
 * applies one step's splices only when the next step begins or reads, so the last step's splices
 * go unapplied into the returned EditedBytes. A failing step ends the patch with an exception that
 * names the step's place.
 */
#include "inspect/document_edit.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/tool_error.hpp"
#include "codec/counted_string.hpp"
#include "codec/input_error.hpp"
#include "inspect/document_part.hpp"
#include "inspect/document_text.hpp"
#include "json/json_path.hpp"
#include "json/json_text.hpp"

namespace stagegen {
namespace {

[[noreturn]] void refuseAt(const std::string& fileName, std::span<const std::string> tokens,
                           const std::string& problem) {
  throw InputError::inFile(fileName, jsonPointerInMessage(tokens) + ": " + problem, ErrorKind::jsonEntry);
}

// A refusal with each of its lines changed by `change`.
template <class Change>
InputError withLinesChanged(const InputError& error, Change&& change) {
  const std::string_view message = error.what();
  std::string lines;
  // The bound is <= so that an empty message or an empty last line still passes through `change`.
  // For "a\nb" the lines end at 1 and 3, and start = 4 then ends the loop.
  for (std::size_t start = 0; start <= message.size();) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    lines += lines.empty() ? "" : "\n";
    lines += change(std::string(message.substr(start, end - start)));
    start = end + 1;
  }
  return InputError::withMessage(error.file(), lines, error.kind());
}

// The refusal of a step, with the step's place behind each of its lines.
[[noreturn]] void refuseWithPlace(const ToolError& error, const std::string& place) {
  // An InputError is thrown again as one, so that handlers still get its file and kind; another
  // ToolError keeps its status and kind.
  if (const auto* const input = dynamic_cast<const InputError*>(&error)) {
    throw withLinesChanged(*input, [&](std::string line) { return line + place; });
  }
  throw ToolError(error.status(), std::string(error.what()) + place, error.kind());
}

// A key that a document may have or not: the stored form beside a text, the
// bytes behind the record.
bool isOptionalKey(std::span<const std::string> tokens) {
  // Needs at least one token. A key that is the suffix alone, with no text's name before it, does
  // not count as a stored form.
  const std::string_view last = tokens.back();
  return (tokens.size() == 1 && last == documentBytesBehindKey) ||
         (last.size() > std::string_view(jsonStoredSuffix).size() && last.ends_with(jsonStoredSuffix));
}

// Why a step that adds or removes cannot change the part that the pointer
// leads to.
[[noreturn]] void refuseResizing(const std::string& fileName, std::span<const std::string> tokens,
                                 const LocatedPart& part, JsonPatchOp op) {
  const std::string what = std::string(jsonPatchOpName(op)) +
                           " はリストの要素と \".stored\" のキーと \"bytesBehind\" "
                           "にだけ使えます";
  // The tokens left over behind the part: 0 when the pointer ends at the part itself, 1 when it
  // names something directly in it. They only choose which refusal the user reads.
  const std::size_t inside = tokens.size() - part.depth;
  if ((part.kind == PartKind::field || part.kind == PartKind::record) && inside == 1) {
    refuseAt(fileName, tokens, "フィールドは replace でしか変えられません (" + what + ")");
  }
  if (part.kind == PartKind::slot && inside == 0) {
    refuseAt(fileName, tokens, "固定の長さの配列の要素は replace でしか変えられません (" + what + ")");
  }
  refuseAt(fileName, tokens, "値の中は replace でしか変えられません (" + what + ")");
}

// Keeps no document between calls: each method locates its part afresh in the bytes it is given,
// and the splices it returns hold offsets into those same bytes. They must be applied before
// another method is asked about the result.
class DocumentEditor {
 public:
  DocumentEditor(const std::string& fileName, DocumentFormat format) : fileName_(fileName), format_(format) {}

  // Does not go through `located`, so the whole document and its format key can be read by test,
  // copy and move although no step may change them.
  JsonValue valueAt(ByteSpan bytes, std::span<const std::string> tokens) const {
    const std::optional<LocatedPart> part = locateInDocument(bytes, fileName_, format_, tokens, false);
    if (!part) {
      std::string text;
      writeDump(bytes, fileName_, format_, [&text](std::string_view chunk) { text += chunk; });
      return jsonValueOf(text, "dump");
    }
    if (!part->found) {
      refuseMissingPart(fileName_, tokens, part->reached, part->elementsReached);
    }
    const JsonValue json = jsonOfPart(*part, bytes);
    std::size_t reached = 0;
    // The tokens up to part->depth were used to find the part; the rest are followed inside its
    // JSON. `reached` tells how many of those led somewhere, for the refusal.
    const JsonValue* const value = jsonValueAt(json, tokens.subspan(part->depth), &reached);
    if (value == nullptr) {
      refuseMissingInside(tokens, *part, json, reached);
    }
    return *value;
  }

  std::vector<ByteSplice> replace(ByteSpan bytes, std::span<const std::string> tokens, const JsonValue& value) const {
    const LocatedPart part = located(bytes, tokens, false);
    return changedPart(bytes, tokens, part, JsonPatchOp::replace, value);
  }

  // Only add asks for the list's end as a place, since there is nothing there yet to replace or
  // remove.
  std::vector<ByteSplice> add(ByteSpan bytes, std::span<const std::string> tokens, const JsonValue& value) const {
    const LocatedPart part = located(bytes, tokens, true);
    if ((part.kind == PartKind::element || part.kind == PartKind::listEnd) && tokens.size() == part.depth) {
      const ListAround& list = *part.list;
      // The place in messages gets a real index instead of "-": in a list of 3 elements "-"
      // becomes "3".
      std::vector<std::string> place(tokens.begin(), tokens.end());
      place.back() = std::to_string(indexOf(part, tokens));
      // The count's splice stands first because passOn walks forward through the bytes. The
      // element's splice has an empty range, so it inserts before part.begin and removes nothing;
      // in a list of 3 the count becomes 4.
      return {countSplice(list, list.count.elements + 1),
              ByteSplice{part.begin, part.begin, built(part, value, place)}};
    }
    // What is left to add is an optional key inside a part. It changes the part's JSON, and the
    // part is then built anew.
    if (!isOptionalKey(tokens) || tokens.size() == part.depth) {
      refuseResizing(fileName_, tokens, part, JsonPatchOp::add);
    }
    return changedPart(bytes, tokens, part, JsonPatchOp::add, value);
  }

  std::vector<ByteSplice> remove(ByteSpan bytes, std::span<const std::string> tokens) const {
    const LocatedPart part = located(bytes, tokens, false);
    if (part.kind == PartKind::element && tokens.size() == part.depth) {
      const ListAround& list = *part.list;
      // The count cannot fall below 0: an element was found, so the list holds at least one.
      return {countSplice(list, list.count.elements - 1), ByteSplice{part.begin, part.end, {}}};
    }
    if (!isOptionalKey(tokens) || tokens.size() == part.depth) {
      refuseResizing(fileName_, tokens, part, JsonPatchOp::remove);
    }
    return changedPart(bytes, tokens, part, JsonPatchOp::remove, JsonValue());
  }

  void test(ByteSpan bytes, std::span<const std::string> tokens, const JsonValue& value) const {
    // A pointer that leads nowhere is refused by valueAt as missing, before any values are
    // compared.
    if (!(valueAt(bytes, tokens) == value)) {
      refuseAt(fileName_, tokens, "値が test の値と違います");
    }
  }

 private:
  LocatedPart located(ByteSpan bytes, std::span<const std::string> tokens, bool toListEnd) const {
    std::optional<LocatedPart> part = locateInDocument(bytes, fileName_, format_, tokens, toListEnd);
    if (!part) {
      refuseAt(fileName_, tokens, "文書全体は build で書きます");
    }
    if (!part->found) {
      refuseMissingPart(fileName_, tokens, part->reached, part->elementsReached);
    }
    // Checked by the first token, so the format key and whatever a pointer names below it are
    // refused for add, remove and replace alike.
    if (tokens.front() == documentFormatKey) {
      refuseAt(fileName_, tokens, "形式は変えられません");
    }
    return std::move(*part);
  }

  // The index that an element's place names, "-" being the list's end.
  static std::size_t indexOf(const LocatedPart& part, std::span<const std::string> tokens) {
    if (part.kind == PartKind::listEnd) {
      return part.list->count.elements;
    }
    return jsonArrayIndex(tokens.back()).value_or(0);
  }

  [[noreturn]] void refuseMissingInside(std::span<const std::string> tokens, const LocatedPart& part,
                                        const JsonValue& json, std::size_t reached) const {
    // Walks again over just the tokens that led somewhere, to the last value reached. If that is
    // an array, its length goes into the refusal.
    const JsonValue* const there = jsonValueAt(json, tokens.subspan(part.depth, reached));
    std::optional<std::size_t> elements;
    if (there != nullptr && there->isArray()) {
      elements = there->elements().size();
    }
    refuseMissingPart(fileName_, tokens, part.depth + reached, elements);
  }

  // The part's JSON changed by `op` at the pointer, and built.
  std::vector<ByteSplice> changedPart(ByteSpan bytes, std::span<const std::string> tokens, const LocatedPart& part,
                                      JsonPatchOp op, const JsonValue& value) const {
    // The part is the smallest unit written: its JSON is decoded, changed at the remaining tokens
    // and built whole, even when one value in it differs. The new bytes may be longer or shorter
    // than the range they replace.
    JsonValue json = jsonOfPart(part, bytes);
    // Copied only for a record, the one kind whose old number is compared with the new one below.
    const JsonValue before = part.kind == PartKind::record ? json : JsonValue();
    if (const std::optional<std::size_t> reached = changeJsonValue(json, tokens.subspan(part.depth), op, value)) {
      refuseMissingInside(tokens, part, json, *reached);
    }
    if (part.kind == PartKind::record) {
      requireSamePayloadForm(tokens, part, before, json);
    }
    return {ByteSplice{part.begin, part.end, built(part, json, tokens.first(part.depth))}};
  }

  // A number changed alone must select a payload of the same form, or the
  // payload would be read otherwise.
  void requireSamePayloadForm(std::span<const std::string> tokens, const LocatedPart& part, const JsonValue& before,
                              const JsonValue& after) const {
    const std::optional<std::int64_t> old = integerOf(before.find(part.numberKey));
    const std::optional<std::int64_t> now = integerOf(after.find(part.numberKey));
    // Skipped when either number is missing or no integer, when nothing changed, and when the new
    // number is outside -128 to 255. A new number 256, for example, goes on to part.build without
    // this check.
    if (!old || !now || *old == *now || *now < -128 || *now > 255) {
      return;  // what build refuses, build refuses
    }
    if (!part.samePayloadForm(*old, *now)) {
      const std::string record = jsonPointerInMessage(tokens.first(part.depth));
      std::string problem = "番号 ";
      problem += std::to_string(*now);
      problem += " のペイロードは番号 ";
      problem += std::to_string(*old);
      problem += " のものと形が違います。番号とペイロードは、" + record + " 全体を置き換えて一緒に変えてください";
      refuseAt(fileName_, tokens, problem);
    }
  }
  static std::optional<std::int64_t> integerOf(const JsonValue* value) {
    if (value == nullptr || !value->isNumber()) {
      return std::nullopt;
    }
    // The whole text must be an integer that fits 64 bits. "1.5" stops the conversion at the
    // point, before the end, and gives nothing.
    const std::string& text = value->numberText();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
    }
    return number;
  }

  ByteBuffer built(const LocatedPart& part, const JsonValue& json, std::span<const std::string> place) const {
    const std::string text = compactJson(json);
    JsonText jsonText(text);
    // Paths in messages begin at the part's place; the document's own are "/...".
    return part.build(jsonText, fileName_, place.empty() ? std::string() : jsonPointerInMessage(place)).whole();
  }

  static ByteSplice countSplice(const ListAround& list, std::size_t elements) {
    // The size is taken before the buffer is moved away. The splice covers as many old bytes as
    // the new count takes, so it relies on a count having the same width whatever its value.
    ByteBuffer count = list.countBytes(elements);
    const std::size_t size = count.size();
    return ByteSplice{list.countOffset, list.countOffset + size, std::move(count)};
  }

  // A reference: the caller's string must outlive the editor.
  const std::string& fileName_;
  DocumentFormat format_;
};

// Whether `prefix` is a proper prefix of `tokens`: a value moved into itself.
bool leadsInside(std::span<const std::string> prefix, std::span<const std::string> tokens) {
  // The size is compared first, since std::equal reads as many tokens as the prefix has. Equal
  // paths give false; a move onto itself is handled apart.
  return prefix.size() < tokens.size() && std::equal(prefix.begin(), prefix.end(), tokens.begin());
}

ByteBuffer spliced(ByteSpan base, const std::vector<ByteSplice>& splices) { return EditedBytes(base, splices).whole(); }

}  // namespace

void EditedBytes::passOn(const ByteSink& sink) const {
  // A mebibyte at a time, as a file built is passed on, so that the system
  // writes the first ones to the disk while the rest come.
  constexpr std::size_t chunkSize = std::size_t{1} << 20;
  const auto passInChunks = [&](ByteSpan bytes) {
    for (std::size_t start = 0; start < bytes.size(); start += chunkSize) {
      sink(bytes.subspan(start, std::min(chunkSize, bytes.size() - start)));
    }
  };
  // Splice offsets count in the base bytes, not in the output, so splices must be in ascending
  // order and must not overlap; otherwise splice.begin - at would wrap around. With 10 base bytes,
  // [2,4) replaced by 1 byte and 3 bytes inserted at 6, the sink gets 2 + 1 + 2 + 3 + 4 = 12
  // bytes.
  std::size_t at = 0;
  for (const ByteSplice& splice : splices_) {
    passInChunks(base_.subspan(at, splice.begin - at));
    passInChunks(splice.bytes);
    at = splice.end;
  }
  passInChunks(base_.subspan(at));
}

ByteBuffer EditedBytes::whole() const {
  ByteBuffer bytes;
  passOn([&bytes](ByteSpan part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
  return bytes;
}

EditedBytes patchedBytes(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                         std::span<const JsonPatchStep> steps,
                         const std::function<std::string(std::size_t)>& stepPlace) {
  const DocumentEditor editor(fileName, format);
  ByteBuffer owned;
  ByteSpan current = bytes;
  std::vector<ByteSplice> pending;
  // Each step reads the bytes that the one before left.
  const auto settle = [&] {
    if (!pending.empty()) {
      // Built apart first, because `current` may be a view of `owned`, which must stay whole until
      // the new bytes are complete.
      ByteBuffer next = spliced(current, pending);
      owned = std::move(next);
      current = owned;
      pending.clear();
    }
  };
  // Takes a callable rather than ready splices: it must run after settle, or its offsets would
  // belong to the bytes before the previous step.
  const auto change = [&](auto&& splices) {
    settle();
    pending = splices();
  };
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const JsonPatchStep& step = steps[index];
    try {
      switch (step.op) {
        case JsonPatchOp::add:
          change([&] { return editor.add(current, step.path, step.value); });
          break;
        case JsonPatchOp::remove:
          change([&] { return editor.remove(current, step.path); });
          break;
        case JsonPatchOp::replace:
          change([&] { return editor.replace(current, step.path, step.value); });
          break;
        case JsonPatchOp::move: {
          if (leadsInside(step.from, step.path)) {
            refuseAt(fileName, step.path, "値をその中へは move できません");
          }
          // valueAt reads `current` directly, so the previous step's splices must be in it by now.
          settle();
          const JsonValue value = editor.valueAt(current, step.from);
          // Decided only after the value was read, so moving a missing place onto itself is still
          // refused.
          if (step.from == step.path) {
            break;
          }
          // The value was copied out before its bytes go. The second change applies the removal
          // first, so the target is looked up in the shortened list: moving index 0 to 2 in a, b,
          // c leaves b, c and then gives b, c, a.
          change([&] { return editor.remove(current, step.from); });
          change([&] { return editor.add(current, step.path, value); });
          break;
        }
        case JsonPatchOp::copy: {
          settle();
          const JsonValue value = editor.valueAt(current, step.from);
          change([&] { return editor.add(current, step.path, value); });
          break;
        }
        case JsonPatchOp::test:
          // Tests the bytes as the steps before left them.
          change([&] {
            editor.test(current, step.path, step.value);
            // No splices: a test changes nothing, and `pending` stays empty after it.
            return std::vector<ByteSplice>{};
          });
          break;
      }
    } catch (const ToolError& error) {
      // The first step that fails ends the whole patch. The caller's bytes are only read here, so
      // they stay as they were.
      refuseWithPlace(error, stepPlace(index));
    }
  }
  return EditedBytes(bytes, std::move(pending), std::move(owned));
}

}  // namespace stagegen
