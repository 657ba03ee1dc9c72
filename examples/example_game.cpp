/*
 * Builds the records of an example game folder in memory, turns them into file bytes and writes
 * those to disk. Small builders nest: commands go into flows, flows into characters, and
 * characters into the palette of a stage. The marks handed down through the builders end up in the
 * records, so two records of the same kind can be told apart. Position carries meaning throughout:
 * flow, command and palette indices come from the order of insertion, so adding an element in the
 * middle shifts what follows. No clock or random source is used, so repeated calls build the same
 * records.
 */
#include "example_game.hpp"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "codec/record_file.hpp"
#include "files/host_file.hpp"
#include "palette/palette_files.hpp"
#include "worldmap/world_map_generator.hpp"

namespace stagegen::example {
namespace {

// Shift_JIS texts of the example, with the readable text beside each.
namespace sjis {
// Indexed by world number minus one, so the order and the ten entries must match the worlds in
// stageRows. A hex escape swallows every hex digit after it; a second byte that is a digit or a
// letter from A to F is therefore escaped too ("\x8C\x41"), while X or [ can stand as itself.
constexpr std::string_view worldThemes[] = {
    "\x82\xCD\x82\xB6\x82\xDC\x82\xE8\x82\xCC\x90X",  // "はじまりの森"
    "\x82\xAB\x82\xE7\x82\xDF\x82\xAD\x8C\xCE",       // "きらめく湖"
    "\x95\x97\x82\xCC\x92J",                          // "風の谷"
    "\x8D\xBB\x82\xCC\x8F\xE9",                       // "砂の城"
    "\x95X\x82\xCC\x93\xB4\x8C\x41",                  // "氷の洞窟"
    "\x89\xCE\x8ER\x82\xCC\x82\xD3\x82\xE0\x82\xC6",  // "火山のふもと"
    "\x89_\x82\xCC\x8F\xE3",                          // "雲の上"
    "\x96\xE9\x82\xCC\x8AX",                          // "夜の街"
    "\x90\xAF\x82\xCC\x92\xEB",                       // "星の庭"
    "\x8D\xC5\x8C\xE3\x82\xCC\x93\x83",               // "最後の塔"
};
constexpr std::string_view hardPrefix = "\x97\xA0";                                  // "裏"
constexpr std::string_view bossBattle = "\x83{\x83X\x90\xED";                        // "ボス戦"
constexpr std::string_view hiddenStage = "\x89\x42\x82\xB5\x83X\x83\x65\x81[\x83W";  // "隠しステージ"
// "表示": its second byte is 0x5C, the ASCII backslash, which a byte-wise
// reader must not take for an escape.
constexpr std::string_view display = "\x95\\\x8E\xA6";
constexpr std::string_view stage = "\x83X\x83\x65\x81[\x83W";                          // "ステージ"
constexpr std::string_view worldMap = "\x83\x8F\x81[\x83\x8B\x83h\x83}\x83\x62\x83v";  // "ワールドマップ"
constexpr std::string_view start = "\x83X\x83^\x81[\x83g";                             // "スタート"
constexpr std::string_view defaultName = "\x83\x66\x83t\x83H\x83\x8B\x83g";            // "デフォルト"
constexpr std::string_view tutorialForest =
    "\x83`\x83\x85\x81[\x83g\x83\x8A\x83\x41\x83\x8B\x83t\x83H\x83\x8C\x83X\x83g";  // "チュートリアルフォレスト"
constexpr std::string_view pageController = "\x83y\x81[\x83W\x8A\xC7\x97\x9D";  // "ページ管理"
constexpr std::string_view grandTotal = "\x91\x8D\x8D\x87\x8Cv";                // "総合計"
constexpr std::string_view placeholder = "\x89\xBC\x82\xCC\x95\xB6\x8F\xCD";    // "仮の文章"
// "ステージ番号,ワールド,ノーマル名,ノーマル説明,ノーマル回数1,…,ノーマル回数6,鬼名,鬼説明,鬼回数1,…,鬼回数6"
constexpr std::string_view csvHeader =
    "\x83X\x83\x65\x81[\x83W\x94\xD4\x8D\x86,\x83\x8F\x81[\x83\x8B\x83h,\x83m\x81[\x83}\x83\x8B\x96\xBC,"
    "\x83m\x81[\x83}\x83\x8B\x90\xE0\x96\xBE,"
    "\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x31,\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x32,"
    "\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x33,\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x34,"
    "\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x35,\x83m\x81[\x83}\x83\x8B\x89\xF1\x90\x94\x36,"
    "\x8BS\x96\xBC,\x8BS\x90\xE0\x96\xBE,"
    "\x8BS\x89\xF1\x90\x94\x31,\x8BS\x89\xF1\x90\x94\x32,\x8BS\x89\xF1\x90\x94\x33,"
    "\x8BS\x89\xF1\x90\x94\x34,\x8BS\x89\xF1\x90\x94\x35,\x8BS\x89\xF1\x90\x94\x36";

// A number in full-width digits ("１２"), as the stage names spell them.
std::string fullWidthNumber(int value) {
  // Full-width 0 is the byte pair 82 4F and the other digits follow it, so 12 becomes 82 50 82 51.
  // The value must not be negative, as a minus sign would be mapped like a digit.
  std::string text;
  for (const char digit : std::to_string(value)) {
    text += '\x82';
    text += static_cast<char>(0x4F + (digit - '0'));
  }
  return text;
}
}  // namespace sjis

// A deterministic spread of small counts, different per stage and mode.
std::array<std::int32_t, 6> countsFor(int stageNumber, int mode) {
  std::array<std::int32_t, 6> counts{};
  // Unsigned arithmetic makes the overflow in the loop below wrap in a defined way, so the counts
  // are the same on every platform.
  std::uint32_t state = static_cast<std::uint32_t>(stageNumber * 7919 + mode * 104729);
  for (std::int32_t& count : counts) {
    state = state * 1103515245U + 12345U;
    // The low bits of such a generator repeat quickly, so the upper half is used, reduced to 0 to
    // 9. Stage 1 in mode 0 starts from 7919, steps to 2773757436, shifts to 42324 and gets 4 as
    // its first count.
    count = static_cast<std::int32_t>((state >> 16) % 10U);
  }
  return counts;
}

// A command of `number` with its payload, marked by `mark` in its first two
// image bytes (stored in every layout) so that commands can be told apart.
Command command(int number, std::int32_t mark) {
  // The number must be one whose command has a payload, because it is dereferenced below. The head
  // byte keeps the low seven bits (mark 200 gives 72); the 16-bit copy holds the whole mark only
  // up to 32767, which the marks used here stay under.
  Command result(static_cast<Command::Number>(number));
  result.headValue = mark;
  result.headByte = static_cast<std::uint8_t>(mark & 0x7F);
  result.payload()->setInt16At(0, static_cast<std::int16_t>(mark));
  return result;
}

// Number 19 is absent from fillerNumbers, so filler can never be mistaken for a text command
// placed on purpose.
Command textCommand(std::int32_t mark, std::string_view text) {
  Command result = command(19, mark);
  result.payload()->setText(std::string(text));
  return result;
}

// The value is the remainder by 7, so it repeats between conditions; wordA holds the full mark and
// tells them apart.
FlowCondition condition(std::int32_t mark, std::int16_t variable) {
  FlowCondition result;
  result.wordA = mark;
  result.byteA = 1;
  result.value = mark % 7;
  result.variable = variable;
  result.bytesA[0] = 0x10;
  result.bytesB[18] = 0x20;
  return result;
}

// Condition marks are ten times the flow's mark plus their index, and the index is also the
// variable: mark 601 with two conditions gives 6010 and 6011, testing variables 0 and 1. Keep to
// ten conditions at most, or the marks run into those of the next flow. One aux record is added
// even when there are no conditions or commands.
Flow flow(std::int32_t mark, std::size_t conditionCount, std::vector<Command> commands) {
  Flow result;
  result.wordA = mark;
  result.bytesA[0] = static_cast<Byte>(mark & 0xFF);
  result.wordB = 1;
  for (std::size_t i = 0; i < conditionCount; ++i) {
    result.conditions.push_back(condition(mark * 10 + static_cast<std::int32_t>(i), static_cast<std::int16_t>(i)));
  }
  FlowAuxRecord aux;
  aux.wordA = mark;
  aux.shortA = 3;
  result.auxRecords.push_back(aux);
  result.commands = std::move(commands);
  return result;
}

// Supported command numbers of every layout but the text ones, for filler.
constexpr int fillerNumbers[] = {1, 2, 5, 9, 10, 11, 14, 16, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 33, 35, 38};

// The mark also chooses where in fillerNumbers to start, wrapping at its end, so neighbouring
// flows differ in their numbers: mark 5 with count 2 gives commands 11 and 14, marked 500 and 501.
// Counts above 100 would overlap the marks of the next flow.
std::vector<Command> fillerCommands(std::int32_t mark, std::size_t count) {
  std::vector<Command> commands;
  for (std::size_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(mark) + i;
    commands.push_back(command(fillerNumbers[index % std::size(fillerNumbers)], mark * 100 + static_cast<int>(i)));
  }
  return commands;
}

// The name is stored without the closing zero that the texts of pieces and items get. The variant
// number wraps at 50, so characters whose marks differ by 50 share it.
Character character(std::string_view name, std::int32_t mark, std::vector<Flow> flows) {
  Character result;
  result.wordA = mark;
  result.bytesA[0] = 1;
  result.shortsA = {16, 16, 32, 32};
  result.variantNumber = static_cast<std::int16_t>(mark % 50);
  result.triplets[0] = {5, 1, 2};
  result.wordB = 100;
  result.name = std::string(name);
  result.shortG = 1;
  result.wordJ = -1;
  result.flows = std::move(flows);
  return result;
}

// Taking the count from the bytes keeps the two in step. Zero bytes inside the view are kept and
// counted.
CountedBlock block(std::string_view bytes) {
  return CountedBlock{static_cast<std::int32_t>(bytes.size()), std::string(bytes)};
}

// A counted block as the editor stores a text: the bytes and one zero.
CountedBlock zeroTerminated(std::string_view text) {
  // The zero is part of the count: "ground" gives 7, and an empty text gives a block of one byte,
  // not an empty block.
  std::string bytes(text);
  bytes += '\0';
  return block(bytes);
}

// Braced initializers are evaluated from left to right, so the size is read before the vector is
// moved from; the count member has to stay first.
template <class T>
HeldList<T> held(std::vector<T> elements) {
  return HeldList<T>{static_cast<std::int32_t>(elements.size()), std::move(elements)};
}

// An empty text leaves the block empty instead of storing a lone zero, so the example holds both
// forms.
Piece piece(std::int32_t mark, std::string_view text) {
  Piece result;
  result.wordA = mark;
  result.shortA = 32;
  result.shortB = 32;
  result.text = text.empty() ? CountedBlock{} : zeroTerminated(text);
  result.wordE = mark * 2;
  return result;
}

// The number given to each effect decides what it carries: the one made with 2 is filled through
// its block, the one made with 3 through its command payload.
Item item(std::int32_t mark, std::string_view text) {
  Item result;
  result.wordA = mark;
  result.shortA = 16;
  result.text = zeroTerminated(text);
  ItemEffect block2(2);
  block2.headValue = mark;
  (*block2.block())[0] = 0x11;
  (*block2.block())[81] = 0x22;
  ItemEffect layout27(3);
  layout27.commandPayload()->setInt32At(40, mark);
  result.effects = held(std::vector<ItemEffect>{block2, layout27});
  return result;
}

// The page controller: its flows 7 to 21 and 24 to 102 make way for the
// generated pages, flow 2 shows the grand total at command 13, and the
// others stay as they are.
Character pageControllerCharacter() {
  std::vector<Flow> flows;
  // Flows 0 to 109 reach past the last generated page at 102 and leave seven untouched flows
  // behind it.
  constexpr int flowCount = 110;
  for (int index = 0; index < flowCount; ++index) {
    if (index == 2) {
      // Thirteen fillers take indices 0 to 12, which puts the grand total at 13; changing this
      // count moves it. Marks 213 and 214 continue the fillers' 200 to 212.
      std::vector<Command> commands = fillerCommands(index, 13);
      commands.push_back(textCommand(213, sjis::grandTotal));
      commands.push_back(command(27, 214));
      flows.push_back(flow(index, 1, std::move(commands)));
    } else {
      flows.push_back(flow(index, 1 + static_cast<std::size_t>(index % 3),
                           fillerCommands(index, 2 + static_cast<std::size_t>(index % 4))));
    }
  }
  return character(sjis::pageController, 1, std::move(flows));
}

// A page's four text commands at `firstText`, its four slot commands at
// `firstSlot` followed by the command that generation removes, and filler
// around them.
std::vector<Command> pageCommands(std::int32_t mark, std::size_t firstText, std::size_t textCount,
                                  std::size_t firstSlot, std::size_t total) {
  // The text range is tested first and would win if the ranges overlapped. The command to be
  // removed has no branch of its own: it is the filler at firstSlot + 4, so `total` must be larger
  // than that. Filler can also be number 22, as at index 10 of the first page, so slots are known
  // by position and not by number.
  std::vector<Command> commands;
  for (std::size_t i = 0; i < total; ++i) {
    const std::int32_t commandMark = mark * 100 + static_cast<std::int32_t>(i);
    if (i >= firstText && i < firstText + textCount) {
      commands.push_back(textCommand(commandMark, sjis::placeholder));
    } else if (i >= firstSlot && i < firstSlot + 4) {
      commands.push_back(command(22, commandMark));  // shows a character of the palette
    } else {
      commands.push_back(command(fillerNumbers[i % std::size(fillerNumbers)], commandMark));
    }
  }
  return commands;
}

}  // namespace

std::vector<StageRow> stageRows() {
  // Per world: stages in both modes, then those in the normal mode only and
  // in the hard mode only.
  struct WorldShape {
    int bothModes;
    int normalOnly;
    int hardOnly;
  };
  // Read in world order, 66 stages in all. World 2 has five stages, the fifth in normal mode only;
  // world 5 has thirteen, the last in hard mode only.
  constexpr WorldShape worlds[] = {{4, 0, 0}, {4, 1, 0}, {8, 0, 0}, {9, 0, 0}, {12, 0, 1},
                                   {4, 0, 0}, {5, 1, 0}, {7, 0, 0}, {4, 0, 1}, {5, 0, 0}};
  std::vector<StageRow> rows;
  int stageNumber = 1;
  for (int world = 1; world <= 10; ++world) {
    const WorldShape& shape = worlds[world - 1];
    const std::string theme(sjis::worldThemes[world - 1]);
    const int stages = shape.bothModes + shape.normalOnly + shape.hardOnly;
    // The index restarts in each world, while the stage number runs on through the whole table.
    for (int index = 1; index <= stages; ++index, ++stageNumber) {
      StageRow row;
      row.stageNumber = stageNumber;
      row.world = world;
      const std::string name = theme + sjis::fullWidthNumber(index);
      // Stages in both modes come first, then normal only, then hard only. Stage 13 of world 5
      // fails 13 <= 12 and is not normal, but 13 > 12 makes it hard; stage 5 of world 2 passes 5
      // <= 5 and fails both hard tests.
      const bool normal = index <= shape.bothModes + shape.normalOnly;
      const bool hard = index <= shape.bothModes || index > shape.bothModes + shape.normalOnly;
      if (normal) {
        row.normalName = name;
        // Worlds 5 and 9 get no boss note, since their last stage has no normal mode.
        row.normalNote = index == stages ? std::string(sjis::bossBattle) : "";
        row.normalCounts = countsFor(stageNumber, 0);
      }
      if (hard) {
        row.hardName = std::string(sjis::hardPrefix) + name;
        row.hardNote = normal ? std::string(sjis::display) : std::string(sjis::hiddenStage);
        row.hardCounts = countsFor(stageNumber, 1);
      }
      rows.push_back(row);
    }
  }
  // A stage that the table does not name yet: both name columns empty.
  rows[static_cast<std::size_t>(4 + 5 + 8 + 3)].normalName.clear();
  // Worlds 1 to 3 fill 17 rows, so index 20 is the fourth row of world 4, stage number 21. Its
  // notes and counts stay, and eight named stages remain in that world.
  rows[static_cast<std::size_t>(4 + 5 + 8 + 3)].hardName.clear();
  return rows;
}

// Fields are joined as they stand, so a text that holds a comma must already be in the form
// spreadsheetField gives. No rows yield the header line alone.
std::string stageInfoCsv(const std::vector<StageRow>& rows) {
  std::vector<std::string> lines;
  for (const StageRow& row : rows) {
    lines.push_back(csvLine(row));
  }
  return csvTable(sjis::csvHeader, lines, "\r\n");
}

// Sets a few distinct values in each section and leaves the other fields at their defaults.
Stage templateStage() {
  Stage stage;
  stage.headerValues = {1010, 1, 0, 640, 480, 60};
  stage.settingsBlockA[0] = 0x01;
  stage.settingsBlockA[327] = 0xFF;
  stage.settingsValueA = 32;
  stage.settingsValueB = -1;
  stage.settingsBlockB[10] = 0x7F;
  stage.stageText = zeroTerminated("Quilldor-1");
  stage.settingsBlockC[223] = 0x5A;

  stage.palette.pieces = held(std::vector<Piece>{piece(1, "ground"), piece(2, ""), piece(3, "wall")});
  std::vector<Character> characters;
  characters.push_back(character("Player", 0, {flow(0, 1, fillerCommands(0, 3))}));
  characters.push_back(pageControllerCharacter());
  // Slots 0 and 1 are already taken by the player and the page controller, so the loop variable
  // equals the palette index only while exactly two characters come before it.
  for (int slot = 2; slot < 32; ++slot) {
    characters.push_back(character("Sign " + std::to_string(slot), slot, {flow(slot, 1, fillerCommands(slot, 2))}));
  }
  // Slots 32 to 223 become 192 copies of the same default character that is also written as a file
  // of its own.
  constexpr int paletteSlots = 224;
  for (int slot = 32; slot < paletteSlots; ++slot) {
    characters.push_back(defaultCharacter());
  }
  stage.palette.characters = held(std::move(characters));
  stage.palette.items = held(std::vector<Item>{item(1, "coin"), item(2, "key")});

  NumberedPiece numberedPiece{7, piece(7, "door")};
  stage.numberedPieces = held(std::vector<NumberedPiece>{numberedPiece});
  NumberedCharacter numberedCharacter{3, character("Guide", 3, {flow(3, 2, fillerCommands(3, 4))})};
  stage.numberedCharacters = held(std::vector<NumberedCharacter>{numberedCharacter});
  NumberedItem numberedItem{5, item(5, "gem")};
  stage.numberedItems = held(std::vector<NumberedItem>{numberedItem});
  ExtraRecord extra;
  extra.wordA = 9;
  extra.quadA[7] = 0x80;
  extra.text = zeroTerminated(sjis::start);
  stage.extraRecords = held(std::vector<ExtraRecord>{extra});
  stage.sectionValue = 2;
  // The three rows differ in their text: one ends in a zero, one is three bytes without a zero,
  // and one is empty. The rows between 1 and 999 keep their defaults.
  stage.table[0] = StageTableRow{1, 2, zeroTerminated(sjis::start)};
  stage.table[1] = StageTableRow{3, 4, block("abc")};
  stage.table[999] = StageTableRow{-1, 0, {}};
  stage.finalValue = 1010;
  return stage;
}

// The second flow has neither conditions nor commands, which covers the empty case.
Character defaultCharacter() {
  return character(sjis::defaultName, 2, {flow(500, 1, fillerCommands(5, 2)), flow(501, 0, {})});
}

// The model of every stage character: flow 0 places it on its page and
// shows its numbers (commands 0, 1 and 18), flows 13 and 15 test its
// variables.
Character stageCharacter() {
  std::vector<Flow> flows;
  // Twenty commands give indices 0 to 19, enough for the replacements at 0, 1, 18 and 19. Their
  // marks equal those of the fillers they replace, so marks still run from 700 to 719.
  std::vector<Command> placement = fillerCommands(7, 20);
  placement[0] = command(21, 700);   // position on the page: values at 38 and 42
  placement[1] = command(22, 701);   // stage number shown: value at 88
  placement[18] = command(20, 718);  // count sum shown: value at 72
  Command note = command(17, 719);
  note.payload()->setLayout17Text(zeroTerminated(sjis::stage));
  placement[19] = note;
  flows.push_back(flow(600, 1, std::move(placement)));
  // Sixteen flows in all, so that flows 13 and 15 exist; each of these fifteen has two conditions,
  // on variables 0 and 1.
  for (int index = 1; index < 16; ++index) {
    flows.push_back(flow(600 + index, 2, fillerCommands(index, 3)));
  }
  return character(sjis::tutorialForest, 10, std::move(flows));
}

// Texts at 0 to 4, slots at 5 to 8, the removed command at 9 and one filler after it. This page
// has one text more than the others.
Flow firstPageFlow() { return flow(700, 3, pageCommands(70, 0, 5, 5, 11)); }

// Filler only: this flow has no text or slot commands.
Flow nextWorldFlow() { return flow(710, 3, fillerCommands(71, 4)); }

// Three fillers, texts at 3 to 6, slots at 7 to 10, the removed command at 11 and a last filler.
Flow nextPageFlow() { return flow(720, 3, pageCommands(72, 3, 4, 7, 13)); }

// Same positions as the next page; only the marks differ.
Flow previousPageFlow() { return flow(730, 3, pageCommands(73, 3, 4, 7, 13)); }

// Mixes filled and empty texts, and events with one and with two records, so that both cases
// occur.
WorldMap templateWorldMap() {
  WorldMap map;
  map.header = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  map.headerText = std::string(sjis::worldMap);
  map.headerValue = 3;
  map.records = {WorldMapRecord{{1, 0, 0, 64, 64}, std::string(sjis::start), 1},
                 WorldMapRecord{{2, 64, 0, 64, 64}, "", 0},
                 WorldMapRecord{{3, 128, 0, 64, 64}, std::string(sjis::display), -1}};
  map.numbers = {1, 2, 3, 5, 8};
  StageEventRecord title{{0, 1, 2}, std::string(sjis::start), ""};
  map.events = {StageEvent{{0, 1, 0, 7}, std::string(sjis::start), {title}},
                StageEvent{{0, 2, 0, 7}, "", {title, StageEventRecord{}}}};
  map.events2 = {StageEvent{{9, 9, 9, 9}, "events2", {StageEventRecord{{5}, "a", "b"}}}};
  return map;
}

StageEvent stageEventTemplate() {
  StageEvent event;
  event.values = {0, 0, 0, 7};
  event.text = std::string(sjis::stage);
  StageEventRecord first;
  // Each position gets its own value (0, 10, 20 and so on), so a value read from the wrong place
  // is noticeable.
  for (std::size_t i = 0; i < first.values.size(); ++i) {
    first.values[i] = static_cast<std::int32_t>(i) * 10;
  }
  event.records = {first, StageEventRecord{{1, 1}, std::string(sjis::start), std::string(sjis::display)},
                   StageEventRecord{{2, 2}, "", ""}};
  return event;
}

std::vector<ExampleFile> exampleGameFiles() {
  namespace files = palette_files;
  return {
      {std::string(files::templateStage), writeRecordFile(templateStage())},
      {std::string(files::defaultCharacter), writeRecordFile(defaultCharacter())},
      {std::string(files::stageCharacter), writeRecordFile(stageCharacter())},
      {std::string(files::firstPageFlow), writeRecordFile(firstPageFlow())},
      {std::string(files::nextWorldFlow), writeRecordFile(nextWorldFlow())},
      {std::string(files::nextPageFlow), writeRecordFile(nextPageFlow())},
      {std::string(files::previousPageFlow), writeRecordFile(previousPageFlow())},
      {std::string(templateWorldMapFileName), writeRecordFile(templateWorldMap())},
      {std::string(stageEventFileName), writeRecordFile(stageEventTemplate())},
      {std::string(stageInfoFileName),
       [] {
         // The text needs a name because both iterators must come from the same string.
         const std::string csv = stageInfoCsv(stageRows());
         return ByteBuffer(csv.begin(), csv.end());
       }()},
  };
}

// An existing folder is accepted. Files are replaced one at a time, so a failure partway leaves
// the earlier ones already new; files with other names are not touched.
void writeExampleGameFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const ExampleFile& file : exampleGameFiles()) {
    replaceFileAtomically(folder / hostPath(file.name), [&file](const ByteSink& write) { write(file.contents); });
  }
}

}  // namespace stagegen::example
