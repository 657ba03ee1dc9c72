#include "stageinfo/stage_info_table.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

#include "codec/input_error.hpp"
#include "stageinfo/csv_rows.hpp"

namespace stagegen {
namespace {

// The name of a stage that neither mode names.
constexpr std::string_view defaultStageName = "\x89\xBC";  // 仮

// The columns of one play mode.
struct ModeColumns {
  int ownName;
  int otherName;
  int firstCount;
};

ModeColumns columnsOf(PaletteVariant variant) {
  using namespace stageInfoColumn;
  if (variant == PaletteVariant::Hard) {
    return {hardName, normalName, firstHardCount};
  }
  return {normalName, hardName, firstNormalCount};
}

std::int32_t checkedSum(std::int32_t total, std::int32_t count, const CsvRow& row, int column,
                        const std::string& fileName) {
  const std::int64_t sum = std::int64_t{total} + count;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    throw InputError::atLine(fileName, row.line, column, "回数の合計が -2147483648 から 2147483647 の範囲を超えます。");
  }
  return static_cast<std::int32_t>(sum);
}

}  // namespace

StageInfoTable readStageInfoTable(ByteSpan contents, const std::string& fileName, PaletteVariant variant) {
  constexpr std::size_t grandTotal = worldCount;
  // World 10 has its own total but is not part of the grand total.
  constexpr std::size_t worldsInGrandTotal = worldCount - 1;

  const ModeColumns columns = columnsOf(variant);
  StageInfoTable table;
  forEachCsvRow(contents, fileName, [&](const CsvRow& row) {
    StageInfo stage;
    stage.stageNumber = csvNumber(row, stageInfoColumn::stageNumber, fileName);
    const std::int32_t world = csvNumber(row, stageInfoColumn::world, fileName);
    if (world < 1 || world > worldCount) {
      throw InputError::atLine(fileName, row.line, stageInfoColumn::world,
                               "ワールド番号は 1 から " + std::to_string(worldCount) + " までで書いてください（" +
                                   std::to_string(world) + " と書かれています）。");
    }
    const auto worldIndex = static_cast<std::size_t>(world - 1);
    stage.name = csvText(row, columns.ownName, longestPaletteName, fileName);
    const std::string otherName = csvText(row, columns.otherName, longestPaletteName, fileName);

    for (std::size_t k = 0; k < stage.counts.size(); ++k) {
      const int column = columns.firstCount + static_cast<int>(k);
      const std::int32_t count = csvNumber(row, column, fileName);
      stage.counts[k] = count;
      table.totals[worldIndex] = checkedSum(table.totals[worldIndex], count, row, column, fileName);
      if (worldIndex < worldsInGrandTotal) {
        table.totals[grandTotal] = checkedSum(table.totals[grandTotal], count, row, column, fileName);
      }
    }

    if (stage.name.empty()) {
      if (!otherName.empty()) {
        return;  // the stage does not exist in this mode; its counts stay in the totals
      }
      stage.name = defaultStageName;
    }
    table.stagesByWorld[worldIndex].push_back(std::move(stage));
  });
  return table;
}

}  // namespace stagegen
