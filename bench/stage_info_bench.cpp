// The stage information table at 10,000 rows, far beyond any game's, read by
// both readers as Shift_JIS and as the UTF-8 that spreadsheets save (with the
// mark, and without it, when the reader also checks whether the bytes read
// as Shift_JIS); and a table whose every row opens a quoted field at its end
// that the next row goes through, which the search for the field's end must
// cross once, not once per row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "bench_stages.hpp"
#include "codepage/code_page_932.hpp"
#include "stageinfo/map_stage_infos.hpp"
#include "stageinfo/stage_info_table.hpp"
#include "support/stage_info_fixtures.hpp"

namespace stagegen::bench {
namespace {

constexpr int tableRows = 10000;

// Rows as authors fill them in: Shift_JIS names and notes, both modes, small
// counts, worlds in blocks.
std::string largeTable() {
  std::vector<std::string> lines;
  lines.reserve(tableRows);
  for (int row = 0; row < tableRows; ++row) {
    fixtures::StageRow stage;
    stage.stageNumber = row + 1;
    // Multiplying before dividing matters in whole numbers, as row / tableRows alone is 0 for
    // every row. Row 0 gets world 1, and row 5000 gets 1 + worldCount / 2.
    stage.world = 1 + row * worldCount / tableRows;
    const std::string number = std::to_string(row + 1);
    // The names are spelled as byte escapes, so the table is Shift_JIS whatever the encoding of
    // this source.
    stage.normalName = "\x83\x58\x83\x65\x81\x5B\x83\x57" + number;        // ステージ
    stage.normalNote = "\x82\xA9\x82\xF1\x82\xBD\x82\xF1";                 // かんたん
    stage.hardName = "\x8B\x53\x83\x58\x83\x65\x81\x5B\x83\x57" + number;  // 鬼ステージ
    stage.hardNote = "\x82\xA0\x82\xC2\x82\xA2";                           // あつい
    for (std::size_t k = 0; k < stage.normalCounts.size(); ++k) {
      // The counts vary by row and column but repeat exactly in every run: normal ones stay within
      // 0 to 6, hard ones within 0 to 10. Row 5 with k = 3 gives 8 % 7 = 1 and 18 % 11 = 7.
      stage.normalCounts[k] = (row + static_cast<int>(k)) % 7;
      stage.hardCounts[k] = (row * 3 + static_cast<int>(k)) % 11;
    }
    lines.push_back(fixtures::csvLine(stage));
  }
  return fixtures::stageInfoCsv(lines, "\r\n");
}

// Rows of 18 fields, each with a field opened at its end: the quote in the
// next row's third field closes it, and its last opens one again.
std::string openQuotesTable() {
  std::vector<std::string> lines(tableRows, "1,1,a\",,0,0,0,0,0,0,b,,0,0,0,0,0,\"0");
  return fixtures::stageInfoCsv(lines, "\r\n");
}

enum class Encoding { shiftJis, utf8, utf8WithoutMark, openQuotes };

std::string tableIn(Encoding encoding) {
  switch (encoding) {
    case Encoding::shiftJis:
      return largeTable();
    case Encoding::utf8:
      return "\xEF\xBB\xBF" + decodeCodePage932(largeTable()).value();
    case Encoding::utf8WithoutMark:
      return decodeCodePage932(largeTable()).value();
    case Encoding::openQuotes:
      break;
  }
  return openQuotesTable();
}

// Shares one timed loop between the readers; `read` takes the bytes and the file name and returns
// the parsed result.
template <class Read>
void readTable(benchmark::State& state, Encoding encoding, Read read) {
  const std::string text = tableIn(encoding);
  // Only a view: `text` owns the bytes and has to outlive the loop.
  const ByteSpan bytes(reinterpret_cast<const Byte*>(text.data()), text.size());
  for (auto _ : state) {
    startAsAFreshProcess(state);
    const auto result = read(bytes, std::string(stageInfoFileName));
    benchmark::DoNotOptimize(&result);
  }
  // The encodings differ in length for the same rows, so compare them by items per second; bytes
  // per second refers to each text's own size.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * tableRows);
}

void readPaletteTable(benchmark::State& state, Encoding encoding) {
  // The lambda fixes the palette variant, which the other reader does not take.
  readTable(state, encoding, [](ByteSpan bytes, const std::string& name) {
    return readStageInfoTable(bytes, name, PaletteVariant::Normal);
  });
}

void readMapTable(benchmark::State& state, Encoding encoding) {
  readTable(state, encoding, [](ByteSpan bytes, const std::string& name) { return readMapStageInfos(bytes, name); });
}

void StageInfoTableRead(benchmark::State& state) { readPaletteTable(state, Encoding::shiftJis); }
void StageInfoTableReadUtf8(benchmark::State& state) { readPaletteTable(state, Encoding::utf8); }
void MapStageInfosRead(benchmark::State& state) { readMapTable(state, Encoding::shiftJis); }
void MapStageInfosReadUtf8(benchmark::State& state) { readMapTable(state, Encoding::utf8); }
void MapStageInfosReadUtf8WithoutMark(benchmark::State& state) { readMapTable(state, Encoding::utf8WithoutMark); }
void MapStageInfosReadOpenQuotes(benchmark::State& state) { readMapTable(state, Encoding::openQuotes); }

BENCHMARK(StageInfoTableRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StageInfoTableReadUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MapStageInfosRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MapStageInfosReadUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MapStageInfosReadUtf8WithoutMark)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MapStageInfosReadOpenQuotes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stagegen::bench
