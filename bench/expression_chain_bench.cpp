// Expressions that read one another: a chain of n layers whose positions
// each read the next layer's position twice, evaluated at the top, against
// a chain of the same length that reads the next once. Each stream's
// expression is evaluated once however many read it, and once more to meet
// the read it needs first, so both are 2n - 3 runs: the ratio stays flat as
// n grows (evaluated again for each read, the first would take 2^n), and
// the time of each grows as n does (one evaluation inside another, or a
// composition sent whole with each, would make it grow as n squared).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_timing.h"
#include "host/aegp/aegp_registry.h"
#include "host/composition/composition_host.h"
#include "host/composition/layer_defaults.h"
#include "host/host_services.h"

namespace {

using tolvek::bench::CaseTimes;

constexpr int kLengths[] = {4, 8, 12, 16, 20, 100, 1000, 2000};
std::map<std::string, CaseTimes> times;

struct Chain {
  fxhost::HostServices services;
  fxhost::AegpRegistry& aegp = services.install<fxhost::AegpRegistry>();
  fxhost::CompositionHost& composition = services.install<fxhost::CompositionHost>();

  Chain(int n, int reads) {
    fxhost::Composition comp;
    for (int i = 1; i <= n; ++i) {
      fxhost::Layer link =
          fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "L" + std::to_string(i));
      link.properties[fxhost::Property::kPosition] = fxhost::Animated({1, 0, 0});
      if (i < n) {
        const std::string next =
            "thisComp.layer('L" + std::to_string(i + 1) + "').transform.position[0]";
        std::string sum = next;
        for (int r = 1; r < reads; ++r) sum += " + " + next;
        // The mean of its reads: 1 all along, however long the chain.
        link.expressions[AEGP_LayerStream_POSITION] = {"[(" + sum + ") / " + std::to_string(reads) +
                                                       ", 0, 0]"};
      }
      comp.layers.push_back(link);
    }
    composition.set_composition(comp);
  }

  // The top of the chain, every expression evaluated afresh.
  double top() {
    composition.forget_expression_values();
    return composition.stream_value(0, AEGP_LayerStream_POSITION, 0)[0];
  }
};

void run_chain(benchmark::State& state, int reads, const std::string& key) {
  const int n = static_cast<int>(state.range(0));
  Chain chain(n, reads);
  tolvek::bench::time_runs(state, times[key + std::to_string(n)], [&] {
    if (chain.top() != 1) std::abort();
  });
}

void chain_read_twice(benchmark::State& state) { run_chain(state, 2, "twice/"); }
void chain_read_once(benchmark::State& state) { run_chain(state, 1, "once/"); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> lengths(std::begin(kLengths), tolvek::bench::is_smoke_run(argc, argv)
                                                           ? std::begin(kLengths) + 1
                                                           : std::end(kLengths));
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  std::vector<tolvek::bench::Comparison> comparisons;
  for (const int n : lengths) {
    const std::string length = std::to_string(n);
    benchmark::RegisterBenchmark("expression_chain_read_twice", chain_read_twice)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("expression_chain_read_once", chain_read_once)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    comparisons.push_back({"expression-chain-" + length, "twice/" + length, "once/" + length});
  }
  benchmark::RunSpecifiedBenchmarks();
  tolvek::bench::print_summary(times, comparisons);
  benchmark::Shutdown();
  return 0;
}
