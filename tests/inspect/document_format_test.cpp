/*
 * Checks how a document's format is picked from a file name or a format name, and which record
 * type belongs to it. The cases go through the lookup functions and through the documentFormats
 * table, so a format added to the table is covered by the name loop, while the record checks and
 * the help text list the formats by hand and must be extended.
 */
#include "inspect/document_format.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace stagegen {
namespace {

TEST(DocumentFormats, AFileNameSaysItsFormatByItsEndingInEitherCaseAndByItsMark) {
  // Two kinds end in .dat: a name containing ステージイベント is a stage event and another .dat name is a
  // world map. The mark needs the ending too, so ステージイベント.json has no format, and neither has
  // "cha" without its dot.
  const std::pair<const char*, std::optional<DocumentFormat>> cases[] = {
      {"Quilldor-1(生成用).stg4_1010", DocumentFormat::stage},
      {"A.STG4_1010", DocumentFormat::stage},
      {"デフォルト.cha", DocumentFormat::character},
      {"b.Cha", DocumentFormat::character},
      {"進行_次のページへ.flw", DocumentFormat::flow},
      {"ワールドマップ.dat", DocumentFormat::worldMap},
      {"ステージイベント.dat", DocumentFormat::stageEvent},
      {"古いステージイベント2.DAT", DocumentFormat::stageEvent},
      {"ステージイベント.json", std::nullopt},
      {"stage.json", std::nullopt},
      {"cha", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, format] : cases) {
    EXPECT_EQ(formatOfFileName(name), format) << name;
  }
}

TEST(DocumentFormats, EveryFormatIsKnownByItsNameAndHoldsItsOwnRecord) {
  EXPECT_EQ(formatNames(), "stage|character|flow|worldmap|stageevent");
  for (const DocumentFormatEntry& entry : documentFormats) {
    EXPECT_EQ(formatName(entry.format), entry.name);
    EXPECT_EQ(formatNamed(entry.name), entry.format);
  }
  EXPECT_EQ(formatNamed("map"), std::nullopt);
  // visitFormat hands over a tag whose member type is the record; the lambda returns a std::string
  // so that its result has one type for all the records.
  const auto recordOf = [](DocumentFormat format) {
    return visitFormat(format, [](auto type) { return std::string(typeid(typename decltype(type)::type).name()); });
  };
  EXPECT_EQ(recordOf(DocumentFormat::stage), typeid(Stage).name());
  EXPECT_EQ(recordOf(DocumentFormat::character), typeid(Character).name());
  EXPECT_EQ(recordOf(DocumentFormat::flow), typeid(Flow).name());
  EXPECT_EQ(recordOf(DocumentFormat::worldMap), typeid(WorldMap).name());
  EXPECT_EQ(recordOf(DocumentFormat::stageEvent), typeid(StageEvent).name());
}

// The help's sentence on the formats, lines broken before 84 columns.
TEST(DocumentFormats, TheHelpDescribesEveryFormatWithItsFileNames) {
  EXPECT_EQ(formatDescriptions(),
            "ステージ (.stg4_1010)、キャラクター (.cha)、フロー (.flw)、ワールドマップ (.dat)、\n"
            "ステージイベント (名前に「ステージイベント」を含む .dat)");
}

}  // namespace
}  // namespace stagegen
