/*
 * Times one benchmark case as one cold first run and many warm runs, each run measured on the
 * steady clock. time_runs calls run_cold before run_warm. A CaseTimes kept per case name collects
 * the results, and print_summary pairs two named cases per comparison and prints their cold and
 * median warm times. The argument helpers handle --smoke and put the colour flag ahead of the
 * user's flags.
 */
#include "case_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace tolvek::bench {
namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_of(const std::function<void()>& run) {
  const Clock::time_point start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// These are mutable arrays with static storage, so pointers to them can sit in the char* argument
// vector for the whole run.
char no_colour[] = "--benchmark_color=false";
char shortest_run[] = "--benchmark_min_time=0.001";
constexpr const char* kSmoke = "--smoke";

void print_line(const std::string& name, double ours_ms, double floor_ms) {
  // The ratio is ours over floor: 12 ms against 4 ms prints 3.00.
  std::printf("%s %.3f %.3f %.2f\n", name.c_str(), ours_ms, floor_ms, ours_ms / floor_ms);
}

}  // namespace

double CaseTimes::warm_median_ms() const {
  std::vector<double> sorted = warm_ms;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  // An even count averages the two middle runs: {1, 2, 3, 4} gives 2.5. An empty list must not
  // reach this; print_summary checks before calling.
  return sorted.size() % 2 == 1 ? sorted[middle] : 0.5 * (sorted[middle - 1] + sorted[middle]);
}

void run_cold(CaseTimes& times, const std::function<void()>& run) {
  // google-benchmark may call the benchmark function more than once, so only the very first run is
  // recorded as cold.
  if (!times.cold_ms) times.cold_ms = milliseconds_of(run);
}

void run_warm(benchmark::State& state, CaseTimes& times, const std::function<void()>& run) {
  for (auto _ : state) {
    const double ms = milliseconds_of(run);
    // Takes seconds, and counts only for benchmarks registered with UseManualTime.
    state.SetIterationTime(ms / 1e3);
    times.warm_ms.push_back(ms);
  }
}

void time_runs(benchmark::State& state, CaseTimes& times, const std::function<void()>& run) {
  run_cold(times, run);
  run_warm(state, times, run);
}

bool is_smoke_run(int argc, char** argv) {
  return std::any_of(argv + 1, argv + argc,
                     [](const char* argument) { return std::strcmp(argument, kSmoke) == 0; });
}

std::vector<char*> with_default_flags(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  for (char*& argument : arguments)
    if (std::strcmp(argument, kSmoke) == 0) argument = shortest_run;
  // Inserting right after the program name lets any later command-line flag override the default.
  arguments.insert(arguments.begin() + 1, no_colour);
  return arguments;
}

void print_summary(const std::map<std::string, CaseTimes>& times,
                   const std::vector<Comparison>& comparisons) {
  for (const Comparison& comparison : comparisons) {
    const auto ours = times.find(comparison.ours);
    const auto floor = times.find(comparison.floor);
    if (ours == times.end() || floor == times.end()) continue;
    if (ours->second.warm_ms.empty() || floor->second.warm_ms.empty()) continue;
    print_line(comparison.name + "-cold", *ours->second.cold_ms, *floor->second.cold_ms);
    print_line(comparison.name, ours->second.warm_median_ms(), floor->second.warm_median_ms());
  }
}

}  // namespace tolvek::bench
