/*
 * Finds the part of a file's document that a pointer's tokens lead to, then prints it, turns it
 * into a JSON value or refuses the pointer. locateInDocument leaves the record's fields to
 * locatePart and makes parts of its own for the two members beside them. Each of these parts
 * carries its functions for showing and building, so callers need not tell them from a record's
 * parts. writeDumpAt lets a PointedValue follow the tokens that the part has not used up.
 */
#include "inspect/document_part.hpp"

#include <string_view>
#include <utility>

#include "codec/input_error.hpp"
#include "inspect/document_text.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_path.hpp"
#include "json/json_texts.hpp"
#include "json/pointed_value.hpp"

namespace stagegen {
namespace {

// A member of the document beside the record's fields, as a part of its
// own: shown as an object of that member alone, built by `build`.
template <class Show, class Build>
LocatedPart documentMember(std::size_t begin, std::size_t end, Show&& show, Build&& build) {
  LocatedPart part;
  part.found = true;
  part.kind = PartKind::field;
  part.begin = begin;
  part.end = end;
  // No token counts as used: show writes an object around the member, so the member's own key is
  // still to be followed inside it.
  part.depth = 0;
  part.show = [show](ByteSpan data, PointedValue& out) {
    out.beginObject();
    show(data, out);
    out.endObject();
  };
  part.build = [build](JsonText& text, const std::string& fileName, const std::string& pointer) {
    return builtPart(text, fileName, pointer, build);
  };
  return part;
}

}  // namespace

std::optional<LocatedPart> locateInDocument(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                                            std::span<const std::string> tokens, bool toListEnd) {
  return visitFormat(format, [&](auto type) -> std::optional<LocatedPart> {
    using Record = typename decltype(type)::type;
    // This comes before the tokens are looked at, because both document members take their place
    // in the file from the recordEnd found here.
    LocatedPart part = locatePart<Record>(bytes, fileName, tokens, toListEnd);
    if (tokens.empty()) {
      return std::nullopt;
    }
    const std::size_t recordEnd = part.recordEnd;
    if (tokens.front() == documentFormatKey) {
      const std::string name = jsonString(formatName(format));
      // The format's name takes no bytes in the file, so its range is empty, and its build walks a
      // record with nothing in it.
      LocatedPart member = documentMember(
          recordEnd, recordEnd,
          [name](ByteSpan /*data*/, PointedValue& out) {
            out.key(documentFormatKey);
            out.value(name);
          },
          [](auto& walk) {
            walk.mode().beginRecord();
            walk.mode().endRecord();
          });
      member.recordEnd = recordEnd;
      return member;
    }
    if (tokens.front() == documentBytesBehindKey) {
      // The range runs from the record's end to the file's: 100 to 120 for a record of 100 bytes
      // in a file of 120.
      LocatedPart member = documentMember(
          recordEnd, bytes.size(),
          [recordEnd](ByteSpan data, PointedValue& out) {
            // With no bytes behind the record the key is not written. The part itself still counts
            // as found, and it is the check of pointed.found() in writeDumpAt that notices the
            // missing member.
            if (recordEnd < data.size()) {
              ShowMode<PointedValue> show(out);
              show.bytesBehindRecord(data.subspan(recordEnd));
            }
          },
          [](auto& walk) {
            walk.mode().beginRecord();
            walk.mode().bytesBehindRecord();
            walk.mode().endRecord();
          });
      member.recordEnd = recordEnd;
      return member;
    }
    return part;
  });
}

JsonValue jsonOfPart(const LocatedPart& part, ByteSpan bytes) {
  std::string text;
  JsonPrinter printer([&text](std::string_view chunk) { text += chunk; });
  PointedValue whole({}, printer);
  part.show(bytes, whole);
  // The printer holds text back until finish, so the text is complete for parsing only after this
  // call.
  printer.finish();
  return jsonValueOf(text, "dump");
}

void refuseMissingPart(const std::string& fileName, std::span<const std::string> tokens, std::size_t reached,
                       std::optional<std::size_t> elements) {
  // `reached` must not be greater than the number of tokens, since first() takes that many of
  // them; 0 names the document itself.
  std::string problem = jsonPointerInMessage(tokens) + ": この場所はありません。いちばん近くにあるのは " +
                        jsonPointerInMessage(tokens.first(reached));
  if (elements) {
    problem += " (要素 ";
    problem += std::to_string(*elements);
    problem += " 個)";
  }
  throw InputError::inFile(fileName, problem + " です", ErrorKind::jsonEntry);
}

void writeDumpAt(ByteSpan bytes, const std::string& fileName, DocumentFormat format,
                 std::span<const std::string> tokens, const TextSink& out) {
  const std::optional<LocatedPart> part = locateInDocument(bytes, fileName, format, tokens, false);
  if (!part) {
    writeDump(bytes, fileName, format, out);
    return;
  }
  if (!part->found) {
    refuseMissingPart(fileName, tokens, part->reached, part->elementsReached);
  }
  JsonPrinter printer(out);
  PointedValue pointed(tokens.subspan(part->depth), printer);
  part->show(bytes, pointed);
  if (!pointed.found()) {
    // The PointedValue counts from the part, the message from the document, so the depth is added:
    // a part 2 tokens deep with 1 more followed names the first 3 tokens.
    refuseMissingPart(fileName, tokens, part->depth + pointed.reached(), pointed.elementsReached());
  }
  printer.finish();
}

}  // namespace stagegen
