// The JSON Schemas of the dumps, a part of each format at a time, as a
// reviewer reads them beside the field lists; the validator's check of them
// against real dumps and broken ones is check_json_schemas.py.
#include "schema/json_schema.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec/described.hpp"
#include "inspect/document_format.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_document.hpp"

namespace stagegen {
namespace {

// Checks the JSON Schema text generated for the document formats by parsing it and comparing
// chosen fragments with literal compact JSON. Most checks run from a format through its parsed
// schema and a pointer lookup to a string, so the order of the schema's keywords counts as much as
// their values. Records that pick their payload by number are searched branch by branch, and the
// required keys are held against those of a default record's dump. The schema is parsed anew on
// each call, so a fragment looked at several times is kept in a local value.
JsonValue schemaOf(DocumentFormat format) { return jsonValueOf(jsonSchemaOf(format)); }

// The value at a JSON pointer ("/properties/text"), or null.
const JsonValue& at(const JsonValue& document, std::string_view pointer) {
  // A path that leads nowhere ends at this shared null value, so a wrong pointer shows up as a
  // failed comparison. The reference returned points either here or into `document`, which must
  // therefore outlive it.
  static const JsonValue none;
  const JsonValue* value = &document;
  while (!pointer.empty() && value != nullptr) {
    // Drops the slash that opens each part: "/oneOf/22" gives "oneOf", leaves "/22", then gives
    // "22". Nothing checks that it is a slash, so a pointer written without its first one would
    // lose a letter of its first key.
    pointer.remove_prefix(1);
    // Without a further slash `find` gives npos and the part is all that is left. Only slashes
    // divide, so a key with dots, such as "name.stored", stays whole; the pointer escapes ~0 and
    // ~1 are not decoded.
    const std::string part(pointer.substr(0, pointer.find('/')));
    pointer.remove_prefix(part.size());
    if (value->isArray()) {
      // Inside an array the part must be a decimal index: `std::stoul` throws on anything that
      // does not start as a number. An index past the end gives null.
      const std::size_t index = std::stoul(part);
      value = index < value->elements().size() ? &value->elements()[index] : nullptr;
    } else {
      value = value->isObject() ? value->find(part) : nullptr;
    }
  }
  return value != nullptr ? *value : none;
}

// The parsed schema is a temporary that lives until the end of this statement, long enough for the
// reference from `at` to be turned into text.
std::string excerpt(DocumentFormat format, std::string_view pointer) {
  return compactJson(at(schemaOf(format), pointer));
}

// The payload that `number` selects in a number-selected record's schema.
std::string payloadOf(const JsonValue& record, const std::string& numberKey, int number) {
  // Each branch lists the numbers it serves in an enum. The closing branch, for numbers without a
  // payload, holds its list under "not", so the lookup of "/enum" finds null there and the empty
  // vector stands in for it. The first branch that lists the number wins.
  for (const JsonValue& branch : at(record, "/oneOf").elements()) {
    for (const JsonValue& selecting : at(branch, "/properties/" + numberKey + "/enum").isArray()
                                          ? at(branch, "/properties/" + numberKey + "/enum").elements()
                                          : std::vector<JsonValue>{}) {
      if (selecting == JsonValue(number)) {
        return compactJson(at(branch, "/properties/payload"));
      }
    }
  }
  // Not JSON text, so it cannot be confused with the payload of a branch that was found.
  return "none";
}

// Every key of a default record's dump, in order.
std::vector<std::string> dumpKeys(DocumentFormat format) {
  // `visitFormat` hands over a tag whose `type` is the record type of the format; the dump is
  // written from that type's shape and parsed again, so the keys come from the writer itself and
  // not from a second list.
  const JsonValue dump = visitFormat(format, [&](auto type) {
    using Record = typename decltype(type)::type;
    return jsonValueOf(jsonTextOf(formatName(format), shapeOf<Record>()));
  });
  std::vector<std::string> keys;
  for (const JsonMember& member : dump.members()) {
    keys.push_back(member.key);
  }
  return keys;
}

TEST(JsonSchema, EachFormatsDocumentRequiresItsNameAndEveryFieldAndNothingElse) {
  for (const DocumentFormatEntry& entry : documentFormats) {
    SCOPED_TRACE(entry.name);
    const JsonValue schema = schemaOf(entry.format);
    EXPECT_EQ(compactJson(at(schema, "/$schema")), R"("https://json-schema.org/draft/2020-12/schema")");
    EXPECT_EQ(compactJson(at(schema, "/properties/format")), R"({"const":")" + std::string(entry.name) + R"("})");
    // Compared as a sequence: the schema must name the required keys in the order in which the
    // dump writes them, not just the same set.
    std::vector<std::string> required;
    for (const JsonValue& key : at(schema, "/required").elements()) {
      required.push_back(key.string());
    }
    EXPECT_EQ(required, dumpKeys(entry.format));
    EXPECT_EQ(compactJson(at(schema, "/additionalProperties")), "false");
    // The bytes behind the record, which only some files have.
    EXPECT_EQ(compactJson(at(schema, "/properties/bytesBehind")),
              R"({"type":["string","array"],"pattern":"^([0-9A-Fa-f]{2})*$",)"
              R"("items":{"type":"string","pattern":"^([0-9A-Fa-f]{2})*$"}})");
  }
}

// Byte counts are doubled in the patterns, two hex digits to a byte. In the image of layout 19, 14
// free bytes, 26 zero bytes and 104 free ones make 144, which the array form splits into nine rows
// of 16. The zero run covers the last 2 bytes of row one, all of row two and the first 8 of row
// three.
TEST(JsonSchema, FlowBlocksVerbatimTextsListsAndCommandPayloads) {
  const DocumentFormat flow = DocumentFormat::flow;
  EXPECT_EQ(excerpt(flow, "/properties/wordA"), R"({"type":"integer","minimum":-2147483648,"maximum":2147483647})");
  EXPECT_EQ(excerpt(flow, "/properties/bytesA"), R"({"type":"string","pattern":"^[0-9A-Fa-f]{20}$"})");
  // A verbatim block: its bytes (two at least) as a text, or a count that stores none.
  EXPECT_EQ(excerpt(flow, "/properties/text"),
            R"({"oneOf":[{"type":["string","object"],"minLength":1,)"
            R"("properties":{"sjis":{"type":"string","pattern":"^([0-9A-Fa-f]{2}){2,}$"}},)"
            R"("required":["sjis"],"additionalProperties":false},)"
            R"({"type":"object","properties":{"count":{"type":"integer","minimum":-2147483648,"maximum":1}},)"
            R"("required":["count"],"additionalProperties":false}]})");
  // A resized list: its elements, or a negative count alone.
  EXPECT_EQ(excerpt(flow, "/properties/commands"),
            R"({"oneOf":[{"type":"array","items":{"$ref":"#/$defs/commands"}},)"
            R"({"type":"object","properties":{"count":{"type":"integer","minimum":-2147483648,"maximum":-1},)"
            R"("elements":{"type":"array","maxItems":0}},"required":["count","elements"],)"
            R"("additionalProperties":false}]})");
  // Held by value: the schema it is taken from is gone after this statement, and a reference into
  // it would dangle.
  const JsonValue command = at(schemaOf(flow), "/$defs/commands");
  EXPECT_EQ(compactJson(at(command, "/properties/commandNumber")),
            R"({"type":"integer","minimum":-128,"maximum":127})");
  // The payload is left out because whether it may appear depends on the command number, which the
  // oneOf branches settle.
  EXPECT_EQ(compactJson(at(command, "/required")), R"(["headValue","headByte","commandNumber"])");
  // Layout 19: its text's image bytes and its gap are 00; the text may have its stored form.
  EXPECT_EQ(
      payloadOf(command, "commandNumber", 19),
      R"({"type":"object","properties":{"layout":{"const":19},)"
      R"("image":{"type":["string","array"],"pattern":"^[0-9A-Fa-f]{28}0{52}[0-9A-Fa-f]{208}$",)"
      R"("prefixItems":[{"type":"string","pattern":"^[0-9A-Fa-f]{28}0{4}$"},{"type":"string","pattern":"^0{32}$"},)"
      R"({"type":"string","pattern":"^0{16}[0-9A-Fa-f]{16}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
      R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
      R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
      R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"}],"minItems":9,"items":false},)"
      R"("text":{"type":["string","object"],"pattern":"^[^\\u0000]*$",)"
      R"("properties":{"sjis":{"type":"string","pattern":"^([1-9A-Fa-f][0-9A-Fa-f]|0[1-9A-Fa-f])*$"}},)"
      R"("required":["sjis"],"additionalProperties":false},)"
      R"("text.stored":{"oneOf":[{"type":"object","properties":{"count":{"type":"integer",)"
      R"("minimum":-2147483648,"maximum":1}},"required":["count"],"additionalProperties":false},)"
      R"({"type":"object","properties":{"bytesBehind":{"type":["string","array"],"pattern":"^(00([0-9A-Fa-f]{2})*)?$",)"
      R"("prefixItems":[{"type":"string","pattern":"^(00([0-9A-Fa-f]{2})*)?$"}],)"
      R"("items":{"type":"string","pattern":"^([0-9A-Fa-f]{2})*$"}}},"required":["bytesBehind"],)"
      R"("additionalProperties":false}]}},"required":["layout","image","text"],"additionalProperties":false})");
  // Numbers that share a layout select the same payload; a number without one has none.
  EXPECT_EQ(payloadOf(command, "commandNumber", 30), payloadOf(command, "commandNumber", 26));
  // Number 3 is in no branch's own enum, only outside the list that the closing branch negates.
  EXPECT_EQ(payloadOf(command, "commandNumber", 3), "none");
  // Index 22 is the 23rd branch. The 27 numbers listed are more than the 22 branches before it,
  // since some share a layout. A false schema accepts no value, so for other numbers the payload
  // key must be absent. A new layout's branch would shift this index, and a new number would
  // lengthen the list.
  EXPECT_EQ(compactJson(at(command, "/oneOf/22")),
            R"({"properties":{"commandNumber":{"not":{"enum":[1,2,5,6,9,10,11,12,14,16,17,19,20,21,22,23,24,25,)"
            R"(26,27,29,30,31,33,35,38,39]}},"payload":false}})");
}

TEST(JsonSchema, CharacterFixedArraysTextsAndTheirStoredForms) {
  const DocumentFormat character = DocumentFormat::character;
  EXPECT_EQ(
      excerpt(character, "/properties/shortsA"),
      R"({"type":"array","items":{"type":"integer","minimum":-32768,"maximum":32767},"minItems":4,"maxItems":4})");
  // An unsigned byte, unlike the command number of a flow, which runs from -128 to 127.
  EXPECT_EQ(excerpt(character, "/properties/byteA"), R"({"type":"integer","minimum":0,"maximum":255})");
  // 74 digits are 37 bytes, in rows of 16, 16 and 5. The pattern binds only the string form and
  // the item keywords only the array form, so one schema serves both; three items at least and
  // none beyond the prefix make exactly three.
  EXPECT_EQ(excerpt(character, "/properties/bytesC"),
            R"({"type":["string","array"],"pattern":"^[0-9A-Fa-f]{74}$","prefixItems":[)"
            R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
            R"({"type":"string","pattern":"^[0-9A-Fa-f]{10}$"}],"minItems":3,"items":false})");
  // Neither form may hold a zero: the plain text excludes the character U+0000, and the hex form
  // excludes the byte 00 while allowing pairs such as 0A or A0.
  EXPECT_EQ(excerpt(character, "/properties/name"),
            R"({"type":["string","object"],"pattern":"^[^\\u0000]*$",)"
            R"("properties":{"sjis":{"type":"string","pattern":"^([1-9A-Fa-f][0-9A-Fa-f]|0[1-9A-Fa-f])*$"}},)"
            R"("required":["sjis"],"additionalProperties":false})");
  // The text's stored form, beside it, is not required.
  EXPECT_EQ(excerpt(character, "/properties/name.stored/oneOf/0"),
            R"({"type":"object","properties":{"count":{"type":"integer","minimum":-2147483648,"maximum":1}},)"
            R"("required":["count"],"additionalProperties":false})");
  // The two keys must be neighbours in the list, which shows that "name.stored" does not stand
  // between them.
  const std::string required = excerpt(character, "/required");
  EXPECT_NE(required.find(R"("name","shortG")"), std::string::npos) << required;
  EXPECT_EQ(excerpt(character, "/properties/flows/oneOf/0"), R"({"type":"array","items":{"$ref":"#/$defs/flows"}})");
  EXPECT_EQ(excerpt(character, "/$defs/flows/required"),
            R"(["wordA","bytesA","wordB","text","conditions","auxRecords","commands"])");
}

TEST(JsonSchema, StageRowsItemEffectsAndRecordsDefinedOnce) {
  const DocumentFormat stage = DocumentFormat::stage;
  EXPECT_EQ(excerpt(stage, "/properties/table"),
            R"({"type":"array","items":{"$ref":"#/$defs/table"},"minItems":1000,"maxItems":1000})");
  // A character is described once, where it is first found, and referred to elsewhere.
  EXPECT_EQ(excerpt(stage, "/$defs/numberedCharacters/properties/record"), R"({"$ref":"#/$defs/palette.characters"})");
  // A held list: its elements or a negative count.
  EXPECT_EQ(excerpt(stage, "/$defs/palette.items/properties/effects/oneOf/0"),
            R"({"type":"array","items":{"$ref":"#/$defs/palette.items.effects"}})");
  // A definition's key is the dotted path to the place of the record, a single part for `at`.
  const JsonValue effect = at(schemaOf(stage), "/$defs/palette.items.effects");
  // 164 digits are 82 bytes: five full rows of 16 and a last one of 2, hence six items.
  EXPECT_EQ(payloadOf(effect, "effectNumber", 2),
            R"({"type":["string","array"],"pattern":"^[0-9A-Fa-f]{164}$","prefixItems":[)"
            R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
            R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},)"
            R"({"type":"string","pattern":"^[0-9A-Fa-f]{32}$"},{"type":"string","pattern":"^[0-9A-Fa-f]{4}$"}],)"
            R"("minItems":6,"items":false})");
  // `payloadOf` returns text, so it is parsed again to look at the layout alone. Effect number 3
  // has layout 27: the two numberings are separate.
  EXPECT_EQ(compactJson(at(jsonValueOf(payloadOf(effect, "effectNumber", 3)), "/properties/layout")),
            R"({"const":27})");
  // Two payload branches, for effects 2 and 3, come first; this third one forbids a payload for
  // every other number.
  EXPECT_EQ(compactJson(at(effect, "/oneOf/2")),
            R"({"properties":{"effectNumber":{"not":{"enum":[2,3]}},"payload":false}})");
}

TEST(JsonSchema, WorldMapAndStageEventValuesListsAndTexts) {
  EXPECT_EQ(excerpt(DocumentFormat::worldMap, "/properties/header"),
            R"({"type":"array","items":{"type":"integer","minimum":-2147483648,"maximum":2147483647},)"
            R"("minItems":11,"maxItems":11})");
  // Branch 0 of the oneOf is the plain array form, which has no length limits here, unlike the
  // header's fixed 11 values.
  EXPECT_EQ(excerpt(DocumentFormat::worldMap, "/properties/numbers/oneOf/0"),
            R"({"type":"array","items":{"type":"integer","minimum":-2147483648,"maximum":2147483647}})");
  EXPECT_EQ(excerpt(DocumentFormat::worldMap, "/$defs/events/properties/records/oneOf/0"),
            R"({"type":"array","items":{"$ref":"#/$defs/events.records"}})");
  EXPECT_EQ(excerpt(DocumentFormat::stageEvent, "/$defs/records/required"), R"(["values","text1","text2"])");
  EXPECT_EQ(excerpt(DocumentFormat::stageEvent, "/$defs/records/properties/values/minItems"), "16");
  EXPECT_EQ(excerpt(DocumentFormat::stageEvent, "/$defs/records/additionalProperties"), "false");
}

}  // namespace
}  // namespace stagegen
