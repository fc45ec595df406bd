// A console reporter that also keeps each row's figures for a benchmark's
// closing ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// One row's figures: times per iteration in nanoseconds, user counters as
// reported (rates already divided by the time).
struct RowFigures {
  double realNs = 0;
  double cpuNs = 0;
  std::map<std::string, double> counters;

  double counter(const std::string& name) const {
    const auto it = counters.find(name);
    return it == counters.end() ? 0.0 : it->second;
  }
};

// Rows by their name without the run settings the registration appends
// ("/iterations:N", "/min_time:…", …); with --benchmark_repetitions the
// median stands for the row, the other aggregates are skipped.
class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, RowFigures> rows;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      RowFigures& row = rows[rowName(r.run_name.str())];
      const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
      row.realNs = r.GetAdjustedRealTime() / unit * 1e9;
      row.cpuNs = r.GetAdjustedCPUTime() / unit * 1e9;
      for (const auto& [name, c] : r.counters) row.counters[name] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The row's figures, or zeros when it did not run.
  const RowFigures& row(const std::string& name) const {
    static const RowFigures none;
    const auto it = rows.find(name);
    return it == rows.end() ? none : it->second;
  }
  bool ran(const std::string& name) const { return rows.count(name) != 0; }

 private:
  static std::string rowName(std::string name) {
    for (const char* setting : {"/iterations:", "/repeats:", "/min_time:", "/min_warmup_time:", "/threads:"})
      if (const auto at = name.find(setting); at != std::string::npos) name.resize(at);
    return name;
  }
};

}  // namespace bench
