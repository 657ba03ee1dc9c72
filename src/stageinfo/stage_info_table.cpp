#include "stageinfo/stage_info_table.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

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

// The sum, or the total unchanged and a problem when the sum is beyond 32 bits.
std::int32_t checkedSum(std::int32_t total, std::int32_t count, const CsvRow& row, int column, CsvProblems& problems) {
  const std::int64_t sum = std::int64_t{total} + count;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    problems.add(row, column, "回数の合計が -2147483648 から 2147483647 の範囲を超えます。");
    return total;
  }
  return static_cast<std::int32_t>(sum);
}

}  // namespace

StageInfoTable readStageInfoTable(ByteSpan contents, const std::string& fileName, PaletteVariant variant,
                                  const NoticeSink& notices) {
  constexpr std::size_t grandTotal = worldCount;
  // World 10 has its own total but is not part of the grand total.
  constexpr std::size_t worldsInGrandTotal = worldCount - 1;

  const ModeColumns columns = columnsOf(variant);
  StageInfoTable table;
  forEachCsvRow(contents, fileName, notices, [&](const CsvRow& row, CsvProblems& problems) {
    StageInfo stage;
    stage.stageNumber = csvNumber(row, stageInfoColumn::stageNumber, problems).value_or(0);
    const std::optional<std::int32_t> world = csvNumber(row, stageInfoColumn::world, problems);
    const bool worldKnown = world && *world >= 1 && *world <= worldCount;
    if (world && !worldKnown) {
      problems.add(row, stageInfoColumn::world,
                   "ワールド番号は 1 から " + std::to_string(worldCount) + " までで書いてください" +
                       csvFieldForMessage(row, stageInfoColumn::world) + "。");
    }
    // The rest of a row without its world is still checked.
    const auto worldIndex = static_cast<std::size_t>(worldKnown ? *world - 1 : 0);
    stage.name = csvText(row, columns.ownName, longestPaletteName, problems);
    const std::string otherName = csvText(row, columns.otherName, longestPaletteName, problems);

    for (std::size_t k = 0; k < stage.counts.size(); ++k) {
      const int column = columns.firstCount + static_cast<int>(k);
      const std::int32_t count = csvNumber(row, column, problems).value_or(0);
      stage.counts[k] = count;
      if (!worldKnown) {
        continue;
      }
      table.totals[worldIndex] = checkedSum(table.totals[worldIndex], count, row, column, problems);
      if (worldIndex < worldsInGrandTotal) {
        table.totals[grandTotal] = checkedSum(table.totals[grandTotal], count, row, column, problems);
      }
    }

    if (!worldKnown) {
      return;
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
