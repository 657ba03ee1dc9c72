#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace stagegen::bench {

// The console report, followed by the targets: each measured ratio beside
// its limit, from the runs of this one invocation.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  struct Result {
    double secondsPerIteration = 0;
    bool fromMedian = false;
    std::map<std::string, double> counters;
  };
  // By run name, such as "StageRoundTrip/16/real_time".
  std::map<std::string, Result> results_;
};

}  // namespace stagegen::bench
