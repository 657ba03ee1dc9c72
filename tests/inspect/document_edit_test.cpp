/*
 * Checks that JSON Patch edits made directly on the bytes of a stage file are right. The main test
 * makes each edit twice, once through patched and once on the parsed dump, and expects the same
 * bytes from the edit as from building the changed dump. A second test replaces parts by their own
 * values and expects the file unchanged. The others cover refusals and their messages, printing a
 * single value, and the reading and writing of JSON pointers. The stages come from stageFiles, in
 * canonical form and with unusual stored forms.
 */
#include "inspect/document_edit.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tool_error.hpp"
#include "codec/record_file.hpp"
#include "inspect/document_part.hpp"
#include "inspect/document_text.hpp"
#include "inspect/json_reader.hpp"
#include "json/json_document.hpp"
#include "json/json_patch.hpp"
#include "json/json_path.hpp"
#include "records/command.hpp"
#include "records/payload_layouts.hpp"
#include "stagefile/stage_file.hpp"
#include "support/random_stage.hpp"
#include "support/unusual_forms.hpp"

namespace stagegen {
namespace {

// Three command numbers: two of one payload layout, one of another.
struct CommandNumbers {
  // The searches begin at number 1, so a 0 in these fields means that nothing has been found.
  Command::Number first = 0;
  Command::Number sameLayout = 0;
  Command::Number otherLayout = 0;
};

// Finds the numbers by asking for the layouts instead of fixing them here. Two numbers share a
// layout when payloadLayoutFor returns the same pointer for both; contents are not compared.
CommandNumbers commandNumbers() {
  CommandNumbers numbers;
  for (int first = 1; first < 128; ++first) {
    const PayloadLayout* const layout = payloadLayoutFor(first);
    // A number without a layout skips the loop altogether. There is no break on a match, so
    // sameLayout ends as the highest number that shares the layout of first.
    for (int second = first + 1; layout != nullptr && second < 128; ++second) {
      if (payloadLayoutFor(second) == layout) {
        numbers.first = static_cast<Command::Number>(first);
        numbers.sameLayout = static_cast<Command::Number>(second);
      }
    }
    // The outer search ends with the lowest number that has a partner.
    if (numbers.sameLayout != 0) {
      break;
    }
  }
  for (int other = 1; other < 128; ++other) {
    const PayloadLayout* const layout = payloadLayoutFor(other);
    // Takes the lowest number that has a layout other than that of first.
    if (layout != nullptr && layout != payloadLayoutFor(numbers.first)) {
      numbers.otherLayout = static_cast<Command::Number>(other);
      break;
    }
  }
  return numbers;
}

// A stage that has, by construction, every part the cases below point to:
// three characters of two flows of two commands each, two numbered pieces,
// an item of two effects.
Stage stageWithParts() {
  // The seed is fixed because repeated calls must give the same stage: one case below builds its
  // patch from the dump of one call and applies it to the files of another.
  fixtures::RandomStageGenerator generator(11);
  Stage stage = generator.stage();
  const CommandNumbers numbers = commandNumbers();
  stage.palette.characters = {};
  for (int index = 0; index < 3; ++index) {
    Character character = generator.character();
    // Names are known by index, so that a test step can expect "chara0" in the first character.
    character.name = "chara" + std::to_string(index);
    character.flows.clear();
    for (int flowIndex = 0; flowIndex < 2; ++flowIndex) {
      Flow flow = generator.flow();
      // Command 0 has the layout that a second number shares, and command 1 has another one. The
      // cases that change numbers or whole commands rely on this order.
      flow.commands = {Command(numbers.first), Command(numbers.otherLayout)};
      character.flows.push_back(flow);
    }
    stage.palette.characters.elements.push_back(character);
    // The count is stored beside the elements and has to be kept equal to their number by hand,
    // here and in the lists below.
    stage.palette.characters.count = index + 1;
  }
  stage.numberedPieces.count = 2;
  // Cuts or extends the generated list to the two pieces that the count names.
  stage.numberedPieces.elements.resize(2);
  stage.numberedPieces.elements[1].leadValue = 9;
  Item item = generator.item();
  item.effects.count = 2;
  item.effects.elements = {generator.itemEffect(), generator.itemEffect()};
  stage.palette.items = {1, {item}};
  return stage;
}

// The canonical file and one with a stored form of its own in many places
// (".stored" keys, negative counts, bytes behind the record).
std::vector<ByteBuffer> stageFiles() {
  const Stage stage = stageWithParts();
  // The order matters: tests that need only the canonical file take the front one.
  return {writeRecordFile(stage), fixtures::unusualFileOf(stage, 5)};
}

// Messages about a refused edit begin with this name, so the expected texts below repeat it.
const std::string fileName = "f.stg4_1010";

// Parses the printed dump again, which gives the cases a tree they can edit.
JsonValue dumpOf(ByteSpan bytes) {
  std::string text;
  writeDump(bytes, fileName, DocumentFormat::stage, [&text](std::string_view chunk) { text += chunk; });
  return jsonValueOf(text, "dump");
}

// The value at a pointer without escapes, every step of which is there.
JsonValue& at(JsonValue& document, std::string_view pointer) {
  JsonValue* value = &document;
  const std::vector<std::string> tokens = jsonPointerTokens(pointer).value();
  for (const std::string& token : tokens) {
    value = value->isArray() ? &value->elements().at(*jsonArrayIndex(token)) : value->find(token);
    if (value == nullptr) {
      throw std::out_of_range(token);
    }
  }
  return *value;
}
// The reference and those to single elements point into the document. Adding to a list can move
// its elements, which is why the cases copy a value before they insert it.
JsonValue::Array& elementsAt(JsonValue& document, std::string_view pointer) { return at(document, pointer).elements(); }

EditedBytes patched(ByteSpan bytes, std::string_view patch) {
  const std::vector<JsonPatchStep> steps = jsonPatchSteps(jsonValueOf(patch, "patch.json"), "patch.json");
  // The callback words the place of a step, which ends up in the message: step 1 gives "
  // (patch.json の /1)".
  return patchedBytes(bytes, fileName, DocumentFormat::stage, steps,
                      [](std::size_t index) { return " (patch.json の /" + std::to_string(index) + ")"; });
}

// The patch and the edit describe one change in two ways and have to be altered together.
struct EditCase {
  const char* what;
  std::string patch;
  std::function<void(JsonValue& document)> edit;  // the same edit, of the dump
};

// Every edit gives the bytes that build gives for the dump edited so: the
// strongest oracle there is, since the dump holds every byte of the file.
TEST(DocumentEdit, GivesWhatBuildGivesForTheDumpEditedAlike) {
  const CommandNumbers numbers = commandNumbers();
  const std::string same = std::to_string(numbers.sameLayout);
  // Only lends its first numbered piece to the text of a patch below. The comparisons dump their
  // own file again.
  JsonValue canonical = dumpOf(stageFiles().front());
  const std::vector<EditCase> cases = {
      {"a name", R"([{"op": "replace", "path": "/palette/characters/1/name", "value": "森の主"}])",
       [](JsonValue& d) { at(d, "/palette/characters/1/name") = "森の主"; }},
      {"a value in a fixed array", R"([{"op": "replace", "path": "/headerValues/2", "value": -7}])",
       [](JsonValue& d) { at(d, "/headerValues/2") = -7; }},
      {"a row's text", R"([{"op": "replace", "path": "/table/3/text", "value": "行"}])",
       [](JsonValue& d) { at(d, "/table/3/text") = "行"; }},
      {"a whole character",
       R"([{"op": "copy", "from": "/palette/characters/2", "path": "/palette/characters/0"},
           {"op": "remove", "path": "/palette/characters/1"}])",
       [](JsonValue& d) {
         // Copying to an index inserts there and does not overwrite. Characters 0, 1, 2 become 2,
         // 0, 1, 2, and removing index 1 leaves 2, 1, 2.
         JsonValue::Array& list = elementsAt(d, "/palette/characters");
         list.insert(list.begin(), list[2]);
         list.erase(list.begin() + 1);
       }},
      {"an element added behind the last",
       R"([{"op": "copy", "from": "/palette/characters/0/flows/1", "path": "/palette/characters/2/flows/-"}])",
       [](JsonValue& d) {
         // The path's "-" means the place behind the last element, so the edit appends.
         const JsonValue flow = at(d, "/palette/characters/0/flows/1");
         elementsAt(d, "/palette/characters/2/flows").push_back(flow);
       }},
      {"an element added at the count",
       R"([{"op": "copy", "from": "/palette/characters/0", "path": "/palette/characters/3"}])",
       [](JsonValue& d) {
         // Index 3 is the count of the three characters, the highest index at which an element may
         // be added.
         const JsonValue character = at(d, "/palette/characters/0");
         elementsAt(d, "/palette/characters").push_back(character);
       }},
      {"a value taken after an earlier step changed it",
       R"([{"op": "replace", "path": "/palette/characters/2/name", "value": "後"},
           {"op": "copy", "from": "/palette/characters/2", "path": "/palette/characters/-"}])",
       [](JsonValue& d) {
         // The second step has to see the work of the first, so the new name ends up in both the
         // third character and its copy.
         at(d, "/palette/characters/2/name") = "後";
         const JsonValue copied = at(d, "/palette/characters/2");
         elementsAt(d, "/palette/characters").push_back(copied);
       }},
      {"an element moved", R"([{"op": "move", "from": "/palette/characters/2", "path": "/palette/characters/0"}])",
       [](JsonValue& d) {
         // A move takes the element out before it puts it in: 0, 1, 2 becomes 0, 1 and then 2, 0,
         // 1.
         JsonValue::Array& list = elementsAt(d, "/palette/characters");
         const JsonValue moved = list[2];
         list.erase(list.begin() + 2);
         list.insert(list.begin(), moved);
       }},
      {"a command removed", R"([{"op": "remove", "path": "/palette/characters/1/flows/0/commands/0"}])",
       [](JsonValue& d) {
         JsonValue::Array& list = elementsAt(d, "/palette/characters/1/flows/0/commands");
         list.erase(list.begin());
       }},
      {"a command's number of the same layout",
       R"([{"op": "replace", "path": "/palette/characters/0/flows/0/commands/0/commandNumber", "value": )" + same +
           "}]",
       [&](JsonValue& d) { at(d, "/palette/characters/0/flows/0/commands/0/commandNumber") = numbers.sameLayout; }},
      {"a whole command of another layout",
       R"([{"op": "copy", "from": "/palette/characters/0/flows/0/commands/1",
            "path": "/palette/characters/0/flows/0/commands/0"},
           {"op": "remove", "path": "/palette/characters/0/flows/0/commands/1"}])",
       [](JsonValue& d) {
         // The copy makes the two commands A, B into B, A, B, and the removal leaves B, B. Number
         // and payload change together here, which is how a command may get another layout.
         JsonValue::Array& list = elementsAt(d, "/palette/characters/0/flows/0/commands");
         list[0] = list[1];
       }},
      {"a text's stored form added, and then removed",
       R"([{"op": "add", "path": "/palette/characters/1/name.stored", "value": {"bytesBehind": "00FF"}},
           {"op": "test", "path": "/palette/characters/1/name.stored/bytesBehind", "value": "00FF"},
           {"op": "add", "path": "/palette/characters/2/name.stored", "value": {"bytesBehind": "0041"}},
           {"op": "remove", "path": "/palette/characters/1/name.stored"}])",
       [](JsonValue& d) {
         // Rebuilds the member list because the position counts: a stored form has to stand beside
         // its text. A form that the unusual file may already have there is dropped, and the new
         // one goes right behind the name.
         JsonValue::Object& members = at(d, "/palette/characters/2").members();
         JsonValue::Object kept;
         for (JsonMember& member : members) {
           if (member.key != "name.stored") {
             kept.push_back(member);
           }
           if (member.key == "name") {
             kept.push_back(JsonMember{"name.stored", JsonValue::object({JsonMember{"bytesBehind", "0041"}})});
           }
         }
         members = kept;
         JsonValue::Object& first = at(d, "/palette/characters/1").members();
         // Added and removed again, the first form must leave nothing, not even one that the file
         // had before the patch.
         std::erase_if(first, [](const JsonMember& member) { return member.key == "name.stored"; });
       }},
      {"a held list's element removed and one added",
       R"([{"op": "remove", "path": "/numberedPieces/0"},
           {"op": "add", "path": "/numberedPieces/1", "value": {"leadValue": 3, "record": )" +
           compactJson(at(canonical, "/numberedPieces/0/record")) + "}}]",
       [&](JsonValue& d) {
         // Pieces 0 and 1 become just 1 after the removal, so adding at index 1 appends. The new
         // piece has the record of the old piece 0 and a lead value of 3.
         JsonValue::Array& list = elementsAt(d, "/numberedPieces");
         JsonValue added = list[0];
         at(added, "/leadValue") = 3;
         list.erase(list.begin());
         list.push_back(added);
       }},
      {"an item's effect removed", R"([{"op": "remove", "path": "/palette/items/0/effects/1"}])",
       [](JsonValue& d) {
         JsonValue::Array& list = elementsAt(d, "/palette/items/0/effects");
         list.pop_back();
       }},
      {"the bytes behind the record",
       R"([{"op": "add", "path": "/bytesBehind", "value": "0102"},
           {"op": "replace", "path": "/bytesBehind", "value": "A0B0C0"}])",
       [](JsonValue& d) {
         // The canonical file has no bytes behind its record and the unusual one may have some, so
         // the key is either changed or added as the last member.
         if (JsonValue* behind = d.find("bytesBehind")) {
           *behind = "A0B0C0";
         } else {
           d.members().push_back(JsonMember{"bytesBehind", "A0B0C0"});
         }
       }},
      {"a test alone changes nothing", R"([{"op": "test", "path": "/palette/characters/0/name", "value": "chara0"}])",
       [](JsonValue&) {}},
  };
  for (const ByteBuffer& file : stageFiles()) {
    for (const EditCase& edit : cases) {
      // Each edit starts from a fresh dump, so the cases do not build on one another.
      JsonValue document = dumpOf(file);
      edit.edit(document);
      const ByteBuffer expected = builtFileOf<Stage>(compactJson(document), "edited.json");
      const ByteBuffer actual = patched(file, edit.patch).whole();
      // No difference means equal bytes. On a failure this reports the first place that differs
      // instead of printing two whole files.
      EXPECT_EQ(fixtures::firstDifference(actual, expected), std::nullopt) << edit.what;
    }
  }
}

// Each part, replaced by its own value, is what it was: the part's place in
// the bytes is exactly where its value is read and built. And each is
// printed as the dump holds it.
TEST(DocumentEdit, EveryPartReplacedByItsOwnValueKeepsTheFile) {
  for (const ByteBuffer& file : stageFiles()) {
    const JsonValue document = dumpOf(file);
    std::vector<std::vector<std::string>> pointers;
    // Collects the path of each value, lists and objects as well as single values, depth first.
    // One path vector serves the whole walk, so each step must pop what it pushed. The document
    // itself has an empty path and is left out, since an edit of the whole document is refused.
    const std::function<void(const JsonValue&, std::vector<std::string>&)> collect =
        [&](const JsonValue& value, std::vector<std::string>& path) {
          if (!path.empty()) {
            pointers.push_back(path);
          }
          if (value.isObject()) {
            for (const JsonMember& member : value.members()) {
              path.push_back(member.key);
              collect(member.value, path);
              path.pop_back();
            }
          } else if (value.isArray()) {
            for (std::size_t index = 0; index < value.elements().size(); ++index) {
              path.push_back(std::to_string(index));
              collect(value.elements()[index], path);
              path.pop_back();
            }
          }
        };
    std::vector<std::string> path;
    collect(document, path);
    // Guards against a test that checks next to nothing: with more than 1000 paths, taking each
    // seventh still tries at least 143.
    ASSERT_GT(pointers.size(), 1000U);
    for (std::size_t index = 0; index < pointers.size(); index += 7) {
      const std::vector<std::string>& tokens = pointers[index];
      const JsonValue* const value = jsonValueAt(document, tokens);
      std::string printed;
      writeDumpAt(file, fileName, DocumentFormat::stage, tokens, [&](std::string_view chunk) { printed += chunk; });
      // The printed text is parsed before it is compared, so indents do not matter here, only the
      // value.
      ASSERT_EQ(jsonValueOf(printed, "printed"), *value) << jsonPointerOf(tokens);
      // The format can be printed like any other value, but replacing it is refused.
      if (tokens.front() == "format") {
        continue;
      }
      // The empty third field is the source path, which a replace does not use.
      const JsonPatchStep step{JsonPatchOp::replace, tokens, {}, *value};
      const EditedBytes edited =
          patchedBytes(file, fileName, DocumentFormat::stage, std::span(&step, 1), [](std::size_t) { return ""; });
      ASSERT_EQ(fixtures::firstDifference(edited.whole(), file), std::nullopt) << jsonPointerOf(tokens);
    }
  }
}

// For a patch document the message is the whole text. For a refused edit the test adds the place
// of the step behind it.
struct RefusalCase {
  std::string patch;
  std::string message;
};

TEST(DocumentEdit, RefusesWhatItCannotDoWithItsReason) {
  const CommandNumbers numbers = commandNumbers();
  const std::string command = "/palette/characters/0/flows/0/commands/0";
  // Each case below is refused at its first step, hence index 0.
  const std::string tail = " (patch.json の /0)";
  const ByteBuffer file = stageFiles().front();
  JsonValue document = dumpOf(file);
  const JsonValue& image = at(document, command + "/payload/image");
  // A copy and not a reference, so that taking out bytesA leaves the dumped document alone and
  // gives a character that lacks a required key.
  JsonValue character = at(document, "/palette/characters/0");
  std::erase_if(character.members(), [](const JsonMember& member) { return member.key == "bytesA"; });
  const std::string withoutBytesA = compactJson(character);
  // The message gives the number of elements only when the nearest existing place is a list, so
  // the expected text depends on the kind of image this layout has.
  const std::string imageElements =
      image.isArray() ? " (要素 " + std::to_string(image.elements().size()) + " 個)" : std::string();
  // The cases go from places that do not exist, through operations that a place does not allow, to
  // values that do not fit. A missing place is answered with the nearest one that exists; "01"
  // counts as missing because an index has no leading zero. Changing a command's number alone is
  // refused when the payload layout would differ, while the number of the same layout is accepted
  // in the test above.
  const std::vector<RefusalCase> cases = {
      {R"([{"op": "replace", "path": "/palette/characters/3/name", "value": "x"}])",
       "f.stg4_1010: /palette/characters/3/name: この場所はありません。いちばん近くにあるのは /palette/characters "
       "(要素 3 個) です"},
      {R"([{"op": "copy", "from": "/palette/characters/3", "path": "/palette/characters/0"}])",
       "f.stg4_1010: /palette/characters/3: この場所はありません。いちばん近くにあるのは /palette/characters "
       "(要素 3 個) です"},
      {R"([{"op": "replace", "path": "/palette/characters/0/nmae", "value": "x"}])",
       "f.stg4_1010: /palette/characters/0/nmae: この場所はありません。いちばん近くにあるのは /palette/characters/0 "
       "です"},
      {R"([{"op": "replace", "path": "/palette/characters/01", "value": "x"}])",
       "f.stg4_1010: /palette/characters/01: この場所はありません。いちばん近くにあるのは /palette/characters "
       "(要素 3 個) です"},
      {R"([{"op": "test", "path": ")" + command + R"(/payload/image/9", "value": "x"}])",
       "f.stg4_1010: " + command + "/payload/image/9: この場所はありません。いちばん近くにあるのは " + command +
           "/payload/image" + imageElements + " です"},
      {R"([{"op": "remove", "path": "/palette/characters/0/name"}])",
       "f.stg4_1010: /palette/characters/0/name: フィールドは replace でしか変えられません (remove はリストの要素と "
       "\".stored\" のキーと \"bytesBehind\" にだけ使えます)"},
      {R"([{"op": "remove", "path": ")" + command + R"(/commandNumber"}])",
       "f.stg4_1010: " + command +
           "/commandNumber: フィールドは replace でしか変えられません (remove はリストの要素と \".stored\" のキーと "
           "\"bytesBehind\" にだけ使えます)"},
      {R"([{"op": "add", "path": "/headerValues/1", "value": 3}])",
       "f.stg4_1010: /headerValues/1: 固定の長さの配列の要素は replace でしか変えられません (add はリストの要素と "
       "\".stored\" のキーと \"bytesBehind\" にだけ使えます)"},
      {R"([{"op": "remove", "path": ")" + command + R"(/payload/layout"}])",
       "f.stg4_1010: " + command +
           "/payload/layout: 値の中は replace でしか変えられません (remove はリストの要素と \".stored\" のキーと "
           "\"bytesBehind\" にだけ使えます)"},
      {R"([{"op": "replace", "path": ")" + command + R"(/commandNumber", "value": )" +
           std::to_string(numbers.otherLayout) + "}]",
       "f.stg4_1010: " + command + "/commandNumber: 番号 " + std::to_string(numbers.otherLayout) +
           " のペイロードは番号 " + std::to_string(numbers.first) + " のものと形が違います。番号とペイロードは、" +
           command + " 全体を置き換えて一緒に変えてください"},
      {R"([{"op": "replace", "path": "/palette/characters/0/byteA", "value": 256}])",
       "f.stg4_1010: /palette/characters/0/byteA: 0 から 255 までの整数でなければなりませんが、256 です"},
      {R"([{"op": "add", "path": "/palette/characters/0", "value": )" + withoutBytesA + "}]",
       "f.stg4_1010: /palette/characters/0: キー \"bytesA\" がありません"},
      // Every mistake of a value, in its order, each on a line of its own with
      // the step's place.
      {R"([{"op": "replace", "path": "/palette/characters/0/triplets/0", "value": {"shortValue": 1.5}}])",
       "f.stg4_1010: /palette/characters/0/triplets/0: キー \"firstByte\" がありません" + tail +
           "\nf.stg4_1010: /palette/characters/0/triplets/0: キー \"secondByte\" がありません" + tail +
           "\nf.stg4_1010: /palette/characters/0/triplets/0/shortValue: -32768 から 32767 "
           "までの整数でなければなりませんが、小数 1.5 です"},
      {R"([{"op": "replace", "path": "/palette/characters/0", "value": [1]}])",
       "f.stg4_1010: /palette/characters/0: オブジェクトでなければなりませんが、1 個の要素の配列です"},
      {R"([{"op": "replace", "path": "/palette/characters/0/name", "value": "☃"}])",
       "f.stg4_1010: /palette/characters/0/name: コードページ 932 (Shift_JIS) で表せない文字があります: "
       "「☃」（U+2603）"},
      {R"([{"op": "test", "path": "/palette/characters/0/name", "value": "chara1"}])",
       "f.stg4_1010: /palette/characters/0/name: 値が test の値と違います"},
      {R"([{"op": "replace", "path": "/format", "value": "flow"}])", "f.stg4_1010: /format: 形式は変えられません"},
      {R"([{"op": "replace", "path": "", "value": {}}])", "f.stg4_1010: /: 文書全体は build で書きます"},
      {R"([{"op": "move", "from": "/palette/characters/0", "path": "/palette/characters/0/flows/0"}])",
       "f.stg4_1010: /palette/characters/0/flows/0: 値をその中へは move できません"},
  };
  for (const RefusalCase& refusal : cases) {
    try {
      patched(file, refusal.patch);
      // Reached only when the patch was accepted, which is the failure here.
      ADD_FAILURE() << refusal.patch;
    } catch (const ToolError& error) {
      // Where one value has several mistakes, the expected text already holds the place at the end
      // of its earlier lines; the tail added here completes the last line.
      EXPECT_EQ(error.what(), refusal.message + tail) << refusal.patch;
      EXPECT_EQ(error.status(), ExitStatus::malformedInput) << refusal.patch;
    }
  }
}

// A patch that is refused at a later step is refused as a whole, with that
// step's place.
TEST(DocumentEdit, ARefusedStepNamesItsPlaceInThePatch) {
  const ByteBuffer file = stageFiles().front();
  try {
    // The file has a character 2, but the first step leaves only two characters, so the second
    // step points behind the end. The message must count the two that remain at that point.
    patched(file, R"([{"op": "remove", "path": "/palette/characters/0"},
                      {"op": "remove", "path": "/palette/characters/2"}])");
    ADD_FAILURE();
  } catch (const ToolError& error) {
    EXPECT_STREQ(error.what(),
                 "f.stg4_1010: /palette/characters/2: この場所はありません。いちばん近くにあるのは "
                 "/palette/characters (要素 2 個) です (patch.json の /1)");
  }
}

TEST(DocumentEdit, RefusesAPatchDocumentThatIsNotOne) {
  // These are refused while the patch is read, before a stage file plays a part, so the places in
  // the messages are pointers into patch.json itself. Which keys are needed depends on the
  // operation: copy lacks its "from" and test its "value".
  const std::vector<RefusalCase> cases = {
      {R"({"op": "add"})", "patch.json: /: JSON Patch は操作 (オブジェクト) の配列でなければなりません"},
      {R"([3])", "patch.json: /0: 操作はオブジェクトでなければなりません"},
      {R"([{"path": "/a"}])", "patch.json: /0: キー \"op\" がありません"},
      {R"([{"op": "change", "path": "/a"}])",
       "patch.json: /0/op: add、remove、replace、move、copy、test のどれかでなければなりません"},
      {R"([{"op": "remove"}])", "patch.json: /0: キー \"path\" がありません"},
      {R"([{"op": "remove", "path": 3}])", "patch.json: /0/path: JSON ポインターの文字列でなければなりません"},
      {R"([{"op": "remove", "path": "a"}])",
       "patch.json: /0/path: JSON ポインターは空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません"},
      {R"([{"op": "remove", "path": "/a~2"}])",
       "patch.json: /0/path: JSON ポインターは空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません"},
      {R"([{"op": "copy", "path": "/a"}])", "patch.json: /0: キー \"from\" がありません"},
      {R"([{"op": "test", "path": "/a"}])", "patch.json: /0: キー \"value\" がありません"},
  };
  for (const RefusalCase& refusal : cases) {
    try {
      jsonPatchSteps(jsonValueOf(refusal.patch, "patch.json"), "patch.json");
      ADD_FAILURE() << refusal.patch;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.what(), refusal.message) << refusal.patch;
    }
  }
}

struct PrintedCase {
  std::string pointer;
  // Empty for the one pointer that leads nowhere and must be refused.
  std::string printed;
};

// The value is printed as dump prints it, indented as a document of its own.
TEST(DocumentEdit, PrintsTheValueAtAPointerAsADocumentOfItsOwn) {
  Character character;
  // The record holds the name as the two bytes of code page 932, and the dump prints the same
  // character in UTF-8.
  character.name = "\x90\x58";  // 森
  character.flows.resize(1);
  // One flow with one command, so that the pointers through index 0 below have something to reach.
  character.flows[0].commands = {Command(commandNumbers().first)};
  const ByteBuffer file = writeRecordFile(character);
  const std::vector<PrintedCase> cases = {
      {"/name", "\"森\"\n"},
      {"/shortsA", "[0, 0, 0, 0]\n"},
      {"/flows/0/text", "{\n  \"count\": 0\n}\n"},
      {"/flows/0/commands/0/commandNumber", std::to_string(commandNumbers().first) + "\n"},
      {"/format", "\"character\"\n"},
      {"/a~1b", ""},
  };
  for (const PrintedCase& printed : cases) {
    std::string text;
    // "/a~1b" is one key, a/b, and not two steps. The message has to write it with its escape
    // again.
    const std::vector<std::string> tokens = *jsonPointerTokens(printed.pointer);
    try {
      writeDumpAt(file, "c.cha", DocumentFormat::character, tokens, [&](std::string_view chunk) { text += chunk; });
    } catch (const ToolError& error) {
      // An error is right only where nothing was to be printed; in any other case this check
      // fails.
      EXPECT_EQ(printed.printed, "") << printed.pointer;
      EXPECT_STREQ(error.what(), "c.cha: /a~1b: この場所はありません。いちばん近くにあるのは / です");
    }
    // Holds after a refusal too: nothing may have gone to the sink before the error.
    EXPECT_EQ(text, printed.printed) << printed.pointer;
  }
}

TEST(DocumentEdit, ReadsPointersAsTheStandardSaysAndRefusesOthers) {
  EXPECT_EQ(jsonPointerTokens(""), std::vector<std::string>{});
  // A lone slash is one empty key, while the empty pointer above means the whole document.
  EXPECT_EQ(jsonPointerTokens("/"), std::vector<std::string>{""});
  // In "~01" the escape is "~0", and the 1 behind it is plain text, so the key is "~1". Undoing
  // "~0" first and "~1" afterwards would wrongly end in a slash.
  EXPECT_EQ(jsonPointerTokens("/a~1b/~0c/~01"), (std::vector<std::string>{"a/b", "~c", "~1"}));
  // Two lack the leading slash, one ends in a bare tilde and one has a digit other than 0 or 1
  // behind it.
  for (const char* bad : {"a", "/a~", "/~2", "~0"}) {
    EXPECT_EQ(jsonPointerTokens(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(jsonPointerOf(std::vector<std::string>{"a/b", "~c"}), "/a~1b/~0c");
  // A message shows what a user wrote without its controls.
  EXPECT_EQ(jsonPointerInMessage(std::vector<std::string>{"a\tb", "c"}), "/a\\tb/c");
  // For display only: a message shows the whole document as a slash, although that text read as a
  // pointer would mean the empty key.
  EXPECT_EQ(jsonPointerInMessage(std::vector<std::string>{}), "/");
  EXPECT_EQ(jsonArrayIndex("0"), 0U);
  EXPECT_EQ(jsonArrayIndex("17"), 17U);
  // An index is digits without a leading zero or a sign, and it has to fit its type; the last one
  // exceeds 64 bits. The "-" for the end of a list is no index either, so code that accepts it
  // must look for it separately.
  for (const char* bad : {"", "01", "-", "1a", "-1", "99999999999999999999999"}) {
    EXPECT_EQ(jsonArrayIndex(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace stagegen
