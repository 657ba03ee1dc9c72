/*
 * Builds the seed list in memory, pairing a target and a seed name with the bytes to feed that
 * target. Records are put together by hand, by a generator with fixed seeds or by the example
 * game, and then turned into bytes by a writer; table targets get CSV text, and the two stagedoc
 * targets get JSON. The helpers in the unnamed namespace make the values, and seedInputs() names
 * them and sets their order. Storing them is left to the caller, as fuzz/seed_writer.cpp does.
 */
#include "fuzz/seed_inputs.hpp"

#include <cstdint>
#include <string_view>

#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/byte_writer.hpp"
#include "codec/record_file.hpp"
#include "example_game.hpp"
#include "inspect/document_format.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "records/payload_layouts.hpp"
#include "stagefile/stage_file.hpp"
#include "support/random_stage.hpp"
#include "support/shift_jis_samples.hpp"
#include "support/stage_info_fixtures.hpp"
#include "support/world_map_fixtures.hpp"
#include "worldmap/world_map_generator.hpp"

namespace stagegen::fuzzing {
namespace {

using fixtures::RandomStageGenerator;
using fixtures::RandomStageShape;
using fixtures::StageRow;

// Seeds stay small: the fuzzer grows them.
RandomStageShape smallShape() {
  // Fields not set here keep the defaults of RandomStageShape.
  RandomStageShape shape;
  shape.maxCharacters = 2;
  shape.maxFlows = 3;
  shape.maxCommands = 6;
  shape.maxTextLength = 24;
  shape.tableTextPercent = 2;
  return shape;
}

// A value is both the generator's seed and part of the seed's name: 2 gives "random-2" under three
// targets, so changing it renames files as well as changing their bytes.
constexpr std::uint32_t randomSeeds[] = {1, 2, 3};

// Copies char by char without a terminator; the conversion to an unsigned byte keeps the bit
// pattern, so UTF-8 bytes above 0x7F survive where char is signed.
ByteBuffer bytesOfText(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }

// stagedoc's dump of a record, without the spaces and line ends that let a
// stage's dump grow beyond the fuzzer's largest input.
template <class Record>
ByteBuffer dumpOf(DocumentFormat format, const Record& record) {
  // The dump text is turned into a JSON value and printed again in compact form. The caller must
  // pass the format that belongs to Record, as nothing here ties the two together.
  return bytesOfText(compactJson(jsonValueOf(jsonTextOf(formatName(format), record))));
}

// One command of every supported number, with fresh payloads, and one of a
// number without a layout.
Flow flowWithEveryCommandNumber() {
  Flow flow;
  // The loop follows the layout table, so a layout added there joins this flow without a change
  // here. One layout may serve several numbers, hence the inner loop.
  for (const PayloadLayout& layout : payloadLayouts()) {
    for (const std::int8_t number : layout.servedNumbers()) {
      flow.commands.emplace_back(number);
    }
  }
  // This relies on no layout serving 3; if one did, the flow would hold that number twice and lose
  // its command without a layout.
  flow.commands.emplace_back(Command::Number{3});
  return flow;
}

// A stage whose palette holds a character with that flow and an item with an
// effect of every kind.
Stage stageWithEveryRecordKind() {
  // The item, the piece and the extra record are drawn from this one generator in turn, so
  // reordering those calls changes the seed's bytes.
  RandomStageGenerator random(7, smallShape());
  Stage stage;
  Character character;
  // Escapes spell the Shift_JIS bytes, as the other Japanese literals here are UTF-8.
  character.name = "\x83\x65\x83\x58\x83\x67";  // テスト
  character.flows.push_back(flowWithEveryCommandNumber());
  // The number in front is given separately from the elements; 1 matches the single character.
  stage.palette.characters = {1, {character}};
  Item item = random.item();
  item.effects.elements.emplace_back(ItemEffect::Number{1});
  // The count is a field of its own that appending does not touch, so it is taken from the list
  // afterwards; the random item may already have had effects.
  item.effects.count = static_cast<std::int32_t>(item.effects.elements.size());
  stage.palette.items = {1, {item}};
  stage.palette.pieces = {1, {random.piece()}};
  // Here the number is -1 beside an empty list, unlike the 1 beside the one-element lists.
  stage.numberedPieces = {-1, {}};
  stage.extraRecords = {1, {random.extraRecord()}};
  // The 100 in front equals the length of the text; change both together.
  stage.table[999].text = {100, std::string(100, 'x')};
  return stage;
}

using fixtures::sjis::forest;
using fixtures::sjis::mountain;
using fixtures::sjis::note;

// Four stages in each of the ten worlds, named in both modes: a table that
// every tool accepts.
std::string tenWorldsTable() {
  std::vector<std::string> lines;
  for (std::int32_t world = 1; world <= 10; ++world) {
    for (std::int32_t k = 0; k < 4; ++k) {
      // World 1 gets 10 to 13 and world 10 gets 100 to 103; k stays below 10, so no number occurs
      // twice among the 40 rows.
      const std::int32_t number = world * 10 + k;
      lines.push_back(fixtures::csvLine(StageRow{number,
                                                 world,
                                                 forest + std::to_string(number),
                                                 note,
                                                 {1, 0, 2, 0, 0, number},
                                                 mountain,
                                                 "",
                                                 {0, 3, 0, 0, 1, 2}}));
    }
  }
  return fixtures::stageInfoCsv(lines, "\r\n");
}

// Rows of every kind the readers know.
std::string mixedRowsTable() {
  // The rows include an empty line, empty names, a negative value and the largest 32-bit signed
  // integer. The last one is typed out by hand to hold spaces, a tab, plus signs, a lone quote and
  // surplus fields.
  std::string table = fixtures::stageInfoCsv({
      fixtures::csvLine(StageRow{1, 1, forest, note, {1, 2, 3, 4, 5, 6}, mountain, note, {6, 5, 4, 3, 2, 1}}),
      "",
      fixtures::csvLine(StageRow{2, 2, "", "", {}, mountain, "", {-1, 0, 0, 0, 0, 7}}),
      fixtures::csvLine(StageRow{3, 10, forest, "", {0, 0, 0, 0, 0, 2147483647}, "", "", {}}),
      fixtures::csvLine(StageRow{4, 3, "", "", {}, "", "", {}}),
      " +5 ,\t3\t,a\"b,,, -1,,,,,c,,,,,,,,extra,fields",
  });
  // Row 6 stands on its own line only because the text before it ends with a line end.
  table += fixtures::csvLine(StageRow{6, 9, "z", "", {}, "y", "", {}});  // no line end
  return table;
}

// A table as a spreadsheet saves it: UTF-8 with its byte-order mark, a name
// quoted for its comma and quotes, full-width numbers.
std::string spreadsheetTable() {
  // In the first row the doubled quotes stand for single ones, so the quoted field reads 森,"1" and
  // its comma does not split it.
  return "\xEF\xBB\xBF" + fixtures::stageInfoCsv(
                              {
                                  "1,1,\"森,\"\"1\"\"\",備考,１,２,－３,＋４,　５　,6,洞窟,,0,0,0,0,0,0",
                                  "2,2,草原～1,,0,0,0,0,0,0,,～,0,0,0,0,0,0",
                              },
                              "\r\n", "番号,ワールド");
}

}  // namespace

std::vector<SeedInput> seedInputs() {
  std::vector<SeedInput> seeds;
  // Target and name together must be unique: the seed writer uses them as a path and truncates
  // what is there, so a repeated pair would silently replace the earlier seed.
  const auto add = [&seeds](std::string target, std::string name, ByteBuffer bytes) {
    seeds.push_back(SeedInput{std::move(target), std::move(name), std::move(bytes)});
  };

  add("stage_file", "empty", writeRecordFile(Stage{}));
  add("stage_file", "every-record-kind", writeRecordFile(stageWithEveryRecordKind()));
  add("character", "empty", writeRecordFile(Character{}));
  add("flow", "empty", writeRecordFile(Flow{}));
  add("flow", "every-command-number", writeRecordFile(flowWithEveryCommandNumber()));
  for (const std::uint32_t seed : randomSeeds) {
    const std::string name = "random-" + std::to_string(seed);
    // One generator makes the three records in turn, so a call added before random.stage() would
    // change all three.
    RandomStageGenerator random(seed, smallShape());
    add("stage_file", name, writeRecordFile(random.stage()));
    add("character", name, writeRecordFile(random.character()));
    add("flow", name, writeRecordFile(random.flow()));
  }

  // Events are appended to this map in place, which is why the "template" seed below builds a
  // fresh one.
  WorldMap extended = fixtures::markedTemplateWorldMap();
  appendStageEvents(extended, fixtures::markedStageEventTemplate(),
                    {MapStageInfo{7, forest, note, mountain, ""}, MapStageInfo{8, "", "", "x", "y"}});
  add("world_map", "empty", fixtures::worldMapFixtureBytes(WorldMap{}));
  add("world_map", "template", fixtures::worldMapFixtureBytes(fixtures::markedTemplateWorldMap()));
  add("world_map", "extended", fixtures::worldMapFixtureBytes(extended));
  add("stage_event", "empty", fixtures::stageEventFixtureBytes(StageEvent{}));
  add("stage_event", "template", fixtures::stageEventFixtureBytes(fixtures::markedStageEventTemplate()));

  // The three table targets get the same five texts, 15 seeds in all.
  for (const char* target : {"stage_info_normal", "stage_info_hard", "map_stage_infos"}) {
    add(target, "header-only", bytesOfText("No,World\n"));
    add(target, "ten-worlds", bytesOfText(tenWorldsTable()));
    add(target, "mixed-rows", bytesOfText(mixedRowsTable()));
    add(target, "example", bytesOfText(example::stageInfoCsv(example::stageRows())));
    add(target, "spreadsheet", bytesOfText(spreadsheetTable()));
  }

  // The example game's templates, as complete as the tools need them; its
  // template stage is left out, being larger than a seed should be.
  add("character", "example-default", writeRecordFile(example::defaultCharacter()));
  add("character", "example-stage", writeRecordFile(example::stageCharacter()));
  add("flow", "example-first-page", writeRecordFile(example::firstPageFlow()));
  add("flow", "example-next-world", writeRecordFile(example::nextWorldFlow()));
  add("flow", "example-next-page", writeRecordFile(example::nextPageFlow()));
  add("flow", "example-previous-page", writeRecordFile(example::previousPageFlow()));
  add("world_map", "example", writeRecordFile(example::templateWorldMap()));
  add("stage_event", "example", writeRecordFile(example::stageEventTemplate()));

  // One dump per record type, with the stage in its empty form.
  add("stagedoc_build", "flow-every-command-number", dumpOf(DocumentFormat::flow, flowWithEveryCommandNumber()));
  add("stagedoc_build", "character-example", dumpOf(DocumentFormat::character, example::stageCharacter()));
  add("stagedoc_build", "world-map-template", dumpOf(DocumentFormat::worldMap, example::templateWorldMap()));
  add("stagedoc_build", "stage-event-template", dumpOf(DocumentFormat::stageEvent, example::stageEventTemplate()));
  add("stagedoc_build", "stage-empty", dumpOf(DocumentFormat::stage, Stage{}));
  // Patches of the fuzzer's own character (see input_checks.cpp).
  add("stagedoc_patch", "replace-name", bytesOfText(R"([{"op": "replace", "path": "/name", "value": "森"}])"));
  // Operations apply in order, so later paths see the lists as already changed. With two flows,
  // the copy goes to the front of flow 1; moving flow 0 to the end makes that flow 0, so the
  // remove takes the copied command away again, and the test looks at the flow that was moved.
  add("stagedoc_patch", "list-steps",
      bytesOfText(R"([{"op": "copy", "from": "/flows/0/commands/1", "path": "/flows/1/commands/0"},
 {"op": "move", "from": "/flows/0", "path": "/flows/-"},
 {"op": "remove", "path": "/flows/0/commands/0"},
 {"op": "test", "path": "/flows/1/commands/0/commandNumber", "value": 1}])"));
  add("stagedoc_patch", "stored-forms",
      bytesOfText(R"([{"op": "add", "path": "/name.stored", "value": {"bytesBehind": "00FF"}},
 {"op": "replace", "path": "/bytesBehind", "value": "0102"},
 {"op": "replace", "path": "/flows/0/commands/0/headValue", "value": -5}])"));
  return seeds;
}

}  // namespace stagegen::fuzzing
