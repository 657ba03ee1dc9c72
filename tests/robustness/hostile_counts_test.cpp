// Counts that announce more than a file holds: every list count and every
// text count of every binary format, set to 2^31 - 1 in an otherwise
// well-formed file, is refused at once, before anything is allocated for it;
// and many small records cost memory in proportion to the file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "allocation_meter.hpp"
#include "chara/character.hpp"
#include "chara/flow.hpp"
#include "codec/byte_writer.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "codec/stored_size.hpp"
#include "stagefile/stage_file.hpp"
#include "stageinfo/map_stage_infos.hpp"
#include "stageinfo/stage_info_table.hpp"
#include "support/byte_builder.hpp"
#include "support/expect_error.hpp"
#include "worldmapfile/world_map.hpp"

namespace stagegen {
namespace {

using fixtures::AllocationMeter;
using fixtures::ByteBuilder;
using fixtures::ErrorPlace;
using fixtures::expectInputError;

constexpr std::int32_t hostileCount = 0x7FFFFFFF;

// A whole-file reader under test and the file name it reads under.
struct FileReader {
  std::string file;
  std::function<void(ByteSpan, const std::string&)> readAs;

  void operator()(ByteSpan bytes) const { readAs(bytes, file); }
};

template <class Record>
FileReader recordFileReader(std::string file) {
  return {std::move(file), [](ByteSpan bytes, const std::string& name) { (void)readRecordFile<Record>(bytes, name); }};
}

const FileReader readStage = recordFileReader<Stage>("s.stg4_1010");
const FileReader readCharacter = recordFileReader<Character>("c.cha");
const FileReader readFlow = recordFileReader<Flow>("f.flw");
const FileReader readWorldMap = recordFileReader<WorldMap>("w.dat");
const FileReader readStageEvent = recordFileReader<StageEvent>("e.dat");
const FileReader readPaletteTable = {
    "t.csv", [](ByteSpan bytes, const std::string& name) { readStageInfoTable(bytes, name, PaletteVariant::Normal); }};
const FileReader readMapTable = {"t.csv",
                                 [](ByteSpan bytes, const std::string& name) { readMapStageInfos(bytes, name); }};

std::int32_t int32At(const ByteBuffer& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    bits |= static_cast<std::uint32_t>(bytes.at(offset + k)) << (8 * k);
  }
  return int32FromBits(bits);
}

ByteBuffer withInt32At(ByteBuffer bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t k = 0; k < 4; ++k) {
    bytes.at(offset + k) = static_cast<Byte>((bits >> (8 * k)) & 0xFFU);
  }
  return bytes;
}

Flow flowWithCommand(int commandNumber) {
  Flow flow;
  flow.commands.emplace_back(static_cast<Command::Number>(commandNumber));
  return flow;
}

// Stage files with one record of a kind in the palette or a section. An empty
// stage file holds its palette counts at 660, 664 and 668, the section counts
// at 672 to 684 and the table from 692.
ByteBuffer stageWith(const std::function<void(Stage&)>& fill) {
  Stage stage;
  fill(stage);
  return writeRecordFile(stage);
}
constexpr std::size_t firstPaletteRecord = 664;  // behind the piece count

struct HostileCount {
  const char* what;
  FileReader read;
  ByteBuffer file;  // well-formed, with a count of 0 or 1 at countOffset
  std::size_t countOffset;
};

std::vector<HostileCount> hostileCounts() {
  const ByteBuffer emptyStage = writeRecordFile(Stage{});
  const ByteBuffer emptyCharacter = writeRecordFile(Character{});
  const ByteBuffer emptyFlow = writeRecordFile(Flow{});
  Character characterWithFlow;
  characterWithFlow.flows.emplace_back();
  WorldMap worldMapWithRecords;
  worldMapWithRecords.records.emplace_back();
  StageEvent eventWithRecord;
  eventWithRecord.records.emplace_back();
  WorldMap worldMapWithEvent;
  worldMapWithEvent.events.push_back(eventWithRecord);

  return {
      {"stage text", readStage, emptyStage, 432},
      {"palette pieces", readStage, emptyStage, 660},
      {"palette characters", readStage, emptyStage, 664},
      {"palette items", readStage, emptyStage, 668},
      {"numbered pieces", readStage, emptyStage, 672},
      {"numbered characters", readStage, emptyStage, 676},
      {"numbered items", readStage, emptyStage, 680},
      {"extra records", readStage, emptyStage, 684},
      {"first table row text", readStage, emptyStage, 692 + 8},
      {"last table row text", readStage, emptyStage, 692 + 999 * 12 + 8},
      {"piece text", readStage, stageWith([](Stage& s) {
         s.palette.pieces = {1, {Piece{}}};
       }),
       firstPaletteRecord + 34},
      {"palette character name", readStage, stageWith([](Stage& s) {
         s.palette.characters = {1, {Character{}}};
       }),
       firstPaletteRecord + 4 + 90},
      {"palette character flows", readStage, stageWith([](Stage& s) {
         s.palette.characters = {1, {Character{}}};
       }),
       firstPaletteRecord + 4 + 147},
      {"item text", readStage, stageWith([](Stage& s) {
         s.palette.items = {1, {Item{}}};
       }),
       firstPaletteRecord + 8 + 32},
      {"item effects", readStage, stageWith([](Stage& s) {
         s.palette.items = {1, {Item{}}};
       }),
       firstPaletteRecord + 8 + 61},
      {"extra record text", readStage, stageWith([](Stage& s) {
         s.extraRecords = {1, {ExtraRecord{}}};
       }),
       688 + 80},
      {"character name", readCharacter, emptyCharacter, 90},
      {"character flows", readCharacter, emptyCharacter, 147},
      {"commands of a character's flow", readCharacter, writeRecordFile(characterWithFlow), 151 + 30},
      {"flow text", readFlow, emptyFlow, 18},
      {"flow conditions", readFlow, emptyFlow, 22},
      {"flow aux records", readFlow, emptyFlow, 26},
      {"flow commands", readFlow, emptyFlow, 30},
      {"layout 17 text", readFlow, writeRecordFile(flowWithCommand(17)), 34 + 6 + 14},
      {"layout 19 text", readFlow, writeRecordFile(flowWithCommand(19)), 34 + 6 + 14},
      {"world map header text", readWorldMap, writeRecordFile(WorldMap{}), 44},
      {"world map records", readWorldMap, writeRecordFile(WorldMap{}), 52},
      {"world map numbers", readWorldMap, writeRecordFile(WorldMap{}), 56},
      {"world map events", readWorldMap, writeRecordFile(WorldMap{}), 60},
      {"world map second events", readWorldMap, writeRecordFile(WorldMap{}), 64},
      {"world map record text", readWorldMap, writeRecordFile(worldMapWithRecords), 56 + 20},
      {"records of a world map event", readWorldMap, writeRecordFile(worldMapWithEvent), 64 + 20},
      {"stage event text", readStageEvent, writeRecordFile(StageEvent{}), 16},
      {"stage event records", readStageEvent, writeRecordFile(StageEvent{}), 20},
      {"stage event record first text", readStageEvent, writeRecordFile(eventWithRecord), 24 + 64},
      {"stage event record second text", readStageEvent, writeRecordFile(eventWithRecord), 24 + 68},
  };
}

TEST(HostileCounts, TheLargestCountIsRefusedAtOnceWithoutAllocatingForIt) {
  for (const HostileCount& c : hostileCounts()) {
    const std::int32_t heldCount = int32At(c.file, c.countOffset);
    ASSERT_TRUE(heldCount == 0 || heldCount == 1) << c.what << ": no empty count at " << c.countOffset;
    ASSERT_NO_THROW(c.read(c.file)) << c.what;

    const ByteBuffer hostile = withInt32At(c.file, c.countOffset, hostileCount);
    const AllocationMeter meter;
    SCOPED_TRACE(c.what);
    // Refused right behind the count: no element or byte it announces was read.
    const std::string message =
        expectInputError([&] { c.read(hostile); }, c.read.file, ErrorPlace::atByte(c.countOffset + 4));
    EXPECT_NE(message.find("2147483647"), std::string::npos) << c.what << ": " << message;
    // Nothing in proportion to the count: a few small records and the message.
    EXPECT_LT(meter.largestRequest(), 4096U) << c.what;
    EXPECT_LT(meter.totalBytes(), 64U * 1024) << c.what;
  }
}

// The fewest bytes per element that a list's count is held against must not
// be more than the smallest element takes: a list of such elements that ends
// its file exactly is read, and one element more is refused at once.
struct SmallestElements {
  const char* what;
  FileReader read;
  std::function<ByteBuffer(std::size_t)> fileWith;  // the file with that many smallest elements
  std::size_t countOffset;
};

TEST(HostileCounts, ListsOfTheSmallestElementsFillTheirFileExactly) {
  constexpr std::size_t elements = 5;
  const SmallestElements cases[] = {
      {"flow conditions", readFlow,
       [](std::size_t n) {
         Flow flow;
         flow.conditions.resize(n);
         return writeRecordFile(flow);
       },
       22},
      {"flow aux records", readFlow,
       [](std::size_t n) {
         Flow flow;
         flow.auxRecords.resize(n);
         return writeRecordFile(flow);
       },
       26},
      {"character flows", readCharacter,
       [](std::size_t n) {
         Character character;
         character.flows.resize(n);
         return writeRecordFile(character);
       },
       147},
      {"world map records", readWorldMap,
       [](std::size_t n) {
         WorldMap worldMap;
         worldMap.records.resize(n);
         return writeRecordFile(worldMap);
       },
       52},
      {"world map second events", readWorldMap,
       [](std::size_t n) {
         WorldMap worldMap;
         worldMap.events2.resize(n);
         return writeRecordFile(worldMap);
       },
       64},
      {"stage event records", readStageEvent,
       [](std::size_t n) {
         StageEvent event;
         event.records.resize(n);
         return writeRecordFile(event);
       },
       20},
  };
  for (const SmallestElements& c : cases) {
    const ByteBuffer file = c.fileWith(elements);
    ASSERT_EQ(int32At(file, c.countOffset), static_cast<std::int32_t>(elements)) << c.what;
    EXPECT_NO_THROW(c.read(file)) << c.what;
    SCOPED_TRACE(std::string(c.what) + ", one element too many");
    expectInputError([&] { c.read(withInt32At(file, c.countOffset, static_cast<std::int32_t>(elements + 1))); },
                     c.read.file, ErrorPlace::atByte(c.countOffset + 4));
  }
}

// The same for the records inside a stage file, whose lists are followed by
// the table: the smallest record of each kind is as long as its reader allows.
TEST(HostileCounts, TheSmallestRecordOfEachKindTakesTheFewestBytesItsListsAreBoundedBy) {
  struct Case {
    const char* what;
    std::size_t written;  // of a record with empty texts and lists, without a payload
    std::size_t bound;    // what its lists' counts are checked against
    std::size_t expected;
  };
  const Case cases[] = {
      {"piece", writeRecordFile(Piece{}).size(), minimumStoredSize<Piece>(), 61},
      {"item", writeRecordFile(Item{}).size(), minimumStoredSize<Item>(), 65},
      {"item effect", writeRecordFile(ItemEffect(1)).size(), minimumStoredSize<ItemEffect>(), 6},
      {"extra record", writeRecordFile(ExtraRecord{}).size(), minimumStoredSize<ExtraRecord>(), 84},
      {"character", writeRecordFile(Character{}).size(), minimumStoredSize<Character>(), 151},
      {"flow", writeRecordFile(Flow{}).size(), minimumStoredSize<Flow>(), 34},
      {"flow condition", writeRecordFile(FlowCondition{}).size(), minimumStoredSize<FlowCondition>(), 42},
      {"flow aux record", writeRecordFile(FlowAuxRecord{}).size(), minimumStoredSize<FlowAuxRecord>(), 38},
      {"command", writeRecordFile(Command{}).size(), minimumStoredSize<Command>(), 6},
      {"numbered character", writeRecordFile(NumberedCharacter{}).size(), minimumStoredSize<NumberedCharacter>(), 155},
      {"world map record", writeRecordFile(WorldMapRecord{}).size(), minimumStoredSize<WorldMapRecord>(), 28},
      {"stage event", writeRecordFile(StageEvent{}).size(), minimumStoredSize<StageEvent>(), 24},
      {"stage event record", writeRecordFile(StageEventRecord{}).size(), minimumStoredSize<StageEventRecord>(), 72},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.written, c.expected) << c.what;
    EXPECT_EQ(c.bound, c.expected) << c.what;
  }
}

// Many small records: what reading allocates grows with the file and no
// faster. Records in memory are larger than on disk (a command keeps its
// whole payload image, a table row its texts as strings), and lists grow by
// doubling, so the bound is a small multiple of the file's size.
TEST(HostileCounts, ManySmallRecordsCostMemoryInProportionToTheFile) {
  constexpr std::size_t allocatedBytesPerFileByte = 32;
  constexpr std::size_t manyRecords = 20000;
  constexpr auto manyRecordsCount = static_cast<std::int32_t>(manyRecords);
  Stage manyCharacters;
  manyCharacters.palette.characters = {manyRecordsCount, std::vector<Character>(manyRecords)};
  manyCharacters.numberedCharacters = {manyRecordsCount, std::vector<NumberedCharacter>(manyRecords)};
  Flow manyCommands;
  manyCommands.commands.resize(manyRecords, flowWithCommand(1).commands.front());
  Character manyFlows;
  manyFlows.flows.resize(manyRecords);
  WorldMap manyEvents;
  manyEvents.events.resize(manyRecords);
  manyEvents.numbers.resize(manyRecords);
  std::string manyStages = "header\n";
  std::string manyFields = "header\n";
  for (std::size_t k = 0; k < manyRecords; ++k) {
    manyStages += "1,1,a,,,,,,,,,,,,,,,\n";
    manyFields += ",,,,,,,,,,,,,,,,,,,,";
  }

  struct Case {
    const char* what;
    FileReader read;
    ByteBuffer file;
  };
  const Case cases[] = {
      {"stage of many characters", readStage, writeRecordFile(manyCharacters)},
      {"flow of many commands", readFlow, writeRecordFile(manyCommands)},
      {"character of many flows", readCharacter, writeRecordFile(manyFlows)},
      {"world map of many events", readWorldMap, writeRecordFile(manyEvents)},
      {"table of many stages, for the palette", readPaletteTable, fixtures::bytesOf(manyStages)},
      {"table of many stages, for the world map", readMapTable, fixtures::bytesOf(manyStages)},
      {"table row of many fields", readMapTable, fixtures::bytesOf(manyFields + "\n")},
  };
  for (const Case& c : cases) {
    const AllocationMeter meter;
    c.read(c.file);
    EXPECT_LE(meter.totalBytes(), allocatedBytesPerFileByte * c.file.size())
        << c.what << ": " << meter.totalBytes() << " bytes for a file of " << c.file.size();
  }
}

}  // namespace
}  // namespace stagegen
