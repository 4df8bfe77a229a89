#pragma once
// Honest timing on llvmpipe, which compiles each shader variant at its
// first draw: a case's first run is timed apart as its cold run, and only
// the warm runs after it count as iterations. Results end as lines
// "<case> <ours_ms> <floor_ms> <ratio>" of warm medians, and the same for
// the cold runs with "-cold" after the case name.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvek::bench {

struct CaseTimes {
  std::optional<double> cold_ms;
  std::vector<double> warm_ms;

  double warm_median_ms() const;
};

// `run` must finish its GL work before it returns.
// Times the case's first run as its cold run; later calls run nothing.
void run_cold(CaseTimes& times, const std::function<void()>& run);
// The state's loop over `run`, each run one iteration of manual time.
void run_warm(benchmark::State& state, CaseTimes& times, const std::function<void()>& run);
// Both, for a case that needs nothing between them.
void time_runs(benchmark::State& state, CaseTimes& times, const std::function<void()>& run);

// The smoke run (scripts/bench_smoke.sh) gives --smoke: it only proves that
// the benchmark builds and runs, so a binary then registers only its
// smallest cases, and each runs for the shortest time google-benchmark allows.
bool is_smoke_run(int argc, char** argv);

// The arguments with this project's defaults in front (no colour codes),
// so that flags given on the command line still win; --smoke becomes the
// shortest run.
std::vector<char*> with_default_flags(int argc, char** argv);

// One summary line per comparison whose two cases both ran, by name.
struct Comparison {
  std::string name;
  std::string ours;
  std::string floor;
};
void print_summary(const std::map<std::string, CaseTimes>& times,
                   const std::vector<Comparison>& comparisons);

}  // namespace tolvek::bench
