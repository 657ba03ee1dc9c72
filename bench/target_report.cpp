/*
 * Keeps one result per benchmark while the library reports its runs, then prints ratios of those
 * results beside their targets. ReportRuns can be called many times and fills results_, preferring
 * a median to single repetitions; Finalize belongs after the last report and looks results up by
 * exact run name. A benchmark that left no result, for instance because it was filtered out, has
 * its lines skipped. The limits are only text in the output: nothing here compares a ratio with
 * its limit.
 */
#include "target_report.hpp"

#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

namespace stagegen::bench {
namespace {

std::string formatted(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

}  // namespace

void TargetReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    // With repetitions, the median stands for all of them.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Aggregates such as the mean and the standard deviation share the run name with the median,
    // so letting them through would overwrite the value that is kept.
    if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
      continue;
    }
    // The run name carries no aggregate suffix, so the repetitions of a benchmark and their median
    // meet in the same entry.
    Result& result = results_[run.run_name.str()];
    // Until a median arrives the latest repetition wins; after that, a single run no longer
    // replaces it.
    if (result.fromMedian && !median) {
      continue;
    }
    result.fromMedian = median;
    // The adjusted time is in the run's own unit, and the multiplier is that unit's count per
    // second: 250 ms / 1000 gives 0.25 s. Benchmarks registered with different units can therefore
    // be divided by one another.
    result.secondsPerIteration = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& [name, counter] : run.counters) {
      result.counters[name] = counter.value;
    }
  }
}

void TargetReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  // Looks up a benchmark measured in real time, whose name the library ends with "/real_time". An
  // empty result means that it left no entry, and callers need both sides before they divide.
  const auto seconds = [this](const std::string& name) -> std::optional<double> {
    const auto found = results_.find(name + "/real_time");
    return found == results_.end() ? std::nullopt : std::optional<double>(found->second.secondsPerIteration);
  };
  const auto line = [&out](std::string_view what, double value, std::string_view limit) {
    out << "  " << what << ": " << formatted(value, 2) << "  (target: " << limit << ")\n";
  };

  out << "\nTargets\n";
  for (const char* size : {"16", "128"}) {
    const auto roundTrip = seconds(std::string("StageRoundTrip/") + size);
    const auto copy = seconds(std::string("FileCopy/") + size);
    if (roundTrip && copy) {
      line(std::string("stage round trip / file copy, ") + size + " MiB", *roundTrip / *copy, "at most 2");
    }
    const auto durableRoundTrip = seconds(std::string("StageRoundTripDurable/") + size);
    const auto durableCopy = seconds(std::string("FileCopyDurable/") + size);
    if (durableRoundTrip && durableCopy) {
      line(std::string("  the same, both written as the tools write (flushed to the disk), ") + size + " MiB",
           *durableRoundTrip / *durableCopy, "none; for comparison");
    }
  }
  // The data grows eightfold between these two sizes, so a strictly proportional cost gives 8, and
  // the limit of 9 leaves room for one eighth more.
  const auto small = seconds("StageRoundTrip/16");
  const auto large = seconds("StageRoundTrip/128");
  if (small && large) {
    line("stage round trip, 128 MiB / 16 MiB", *large / *small, "at most 9");
  }
  // A fixed iteration count is part of the run name, here and in the lookups below. Changing the
  // count where the benchmark is registered means changing the string here too, or the line
  // silently disappears.
  if (const auto peak = results_.find("PalettegenPeakMemory/iterations:3/real_time"); peak != results_.end()) {
    std::map<std::string, double>& counters = peak->second.counters;
    const double peakMebibytes = counters["peak_MiB"];
    const double inputMebibytes = counters["inputs_MiB"];
    const double floorMebibytes = counters["floor_MiB"];
    out << "  palettegen peak memory: " << formatted(peakMebibytes, 1) << " MiB for " << formatted(inputMebibytes, 1)
        << " MiB of inputs, " << formatted(peakMebibytes / inputMebibytes, 2)
        << " times the inputs  (the program takes " << formatted(floorMebibytes, 1) << " MiB on the small example)\n";
  }
  const struct {
    const char* size;
    const char* timeLimit;
    const char* memoryLimit;
  } floors[] = {{"16", "at most 1.3", "at most 1.6"}, {"128", "at most 1.1", "at most 1.25"}};
  for (const auto& floor : floors) {
    const auto found =
        results_.find(std::string("PalettegenBesideDurableCopy/") + floor.size + "/iterations:21/manual_time");
    if (found == results_.end()) {
      continue;
    }
    std::map<std::string, double>& counters = found->second.counters;
    // The ratio is the benchmark's own counter, not run_ms / copy_ms, and the two can differ:
    // pairs of 10/5, 12/10 and 30/20 ms have a median ratio of 1.5, while their medians give 12/10
    // = 1.2.
    line(std::string("palettegen run / durable copy of its stage, ") + floor.size + " MiB, median of pairs (medians " +
             formatted(counters["run_ms"], 0) + " / " + formatted(counters["copy_ms"], 0) + " ms)",
         counters["run_per_copy"], floor.timeLimit);
    line(std::string("palettegen peak memory / its stage, ") + floor.size + " MiB (" +
             formatted(counters["peak_MiB"], 1) + " / " + formatted(counters["stage_MiB"], 1) + " MiB)",
         counters["peak_per_stage"], floor.memoryLimit);
  }
  // `stagedoc dump` of the 16 MiB stage to /dev/null took 0.24 to 0.33 s
  // before its output was written straight into its chunks: about 60 MB of
  // the binary file per second.
  constexpr double dumpMegabytesPerSecondBefore = 60;
  for (const char* size : {"16", "128"}) {
    const auto found = results_.find(std::string("StagedocDumpProgram/") + size + "/iterations:5/manual_time");
    if (found == results_.end()) {
      continue;
    }
    std::map<std::string, double>& counters = found->second.counters;
    // The printed value is a multiple of the earlier speed, so the target of 2.5 corresponds to
    // 150 MB/s.
    line(std::string("stagedoc dump, MB of the binary file per second / 60 MB/s before, ") + size + " MiB (" +
             formatted(counters["MB_per_s"], 0) + " MB/s, " + formatted(counters["dump_ms"], 0) + " ms, peak " +
             formatted(counters["peak_MiB"], 1) + " MiB)",
         counters["MB_per_s"] / dumpMegabytesPerSecondBefore, "at least 2.5");
  }
  for (const char* size : {"16", "128"}) {
    const auto found = results_.find(std::string("StagedocPeakMemory/") + size + "/iterations:1/real_time");
    if (found == results_.end()) {
      continue;
    }
    std::map<std::string, double>& counters = found->second.counters;
    line(std::string("stagedoc dump peak memory / palettegen's on the same stage, ") + size + " MiB",
         counters["dump_peak_MiB"] / counters["palettegen_peak_MiB"], "at most 1");
    // The fixed 64 MiB keeps the bound meaningful for small stages: a stage of exactly 16 MiB is
    // allowed 2 * 16 + 64 = 96 MiB, one of 128 MiB is allowed 320 MiB.
    line(std::string("stagedoc build peak memory / (twice its file + 64 MiB), ") + size + " MiB (" +
             formatted(counters["build_peak_MiB"], 1) + " MiB)",
         counters["build_peak_MiB"] / (2 * counters["stage_MiB"] + 64), "at most 1");
  }
  // Build's speed when it parsed the whole document first: 107.75 MiB of
  // JSON in 3.21 s on the 16 MiB stage.
  constexpr double wholeDocumentBuildMebibytesPerSecond = 33.6;
  for (const char* size : {"16", "128"}) {
    const auto found = results_.find(std::string("StagedocBuild/") + size + "/real_time");
    if (found == results_.end()) {
      continue;
    }
    // Speed is counted in JSON read, not in stage size, to match the constant above: 107.75 / 3.21
    // is about 33.6 MiB/s, and three times that is about 101 MiB/s.
    const double speed = found->second.counters["json_MiB"] / found->second.secondsPerIteration;
    line(std::string("stagedoc build, MiB of JSON per second / when it parsed the whole document first, ") + size +
             " MiB (" + formatted(speed, 0) + " MiB/s)",
         speed / wholeDocumentBuildMebibytesPerSecond, "at least 3");
  }
  out.flush();
}

}  // namespace stagegen::bench
