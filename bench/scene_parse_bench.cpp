// Reading a scene file of n solid layers and a parameter of n keyframes:
// the host's reader (the text with its duplicate-name check, then every
// field checked and the scene built) against a plain JSON parse of the same
// text. The time of both grows with n alone, so the ratio stays flat from
// one size to the next.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "case_timing.h"
#include "host/effect/param_registry.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"

namespace {

using tolvek::bench::CaseTimes;

constexpr int kSizes[] = {10000, 100000, 1000000};
std::map<std::string, CaseTimes> times;

std::string scene_text(int n) {
  std::string text = R"({"format": "fxhost-scene", "version": 1, "effect": "Bench",
    "composition": {"width": 1920, "height": 1080, "fps": 25, "frames": 50, "depth": 8},
    "layers": [)";
  char entry[160];
  for (int i = 0; i < n; ++i) {
    std::snprintf(entry, sizeof entry,
                  R"(%s{"name": "Layer %d", "kind": "solid", "width": 64, "height": 36})",
                  i ? ", " : "", i);
    text += entry;
  }
  text += R"(], "effect_layer": "Layer 0", "params": {"1": {"keys": [)";
  for (int i = 0; i < n; ++i) {
    std::snprintf(entry, sizeof entry, R"(%s{"frame": %d, "value": %d.5})", i ? ", " : "", i,
                  i % 100);
    text += entry;
  }
  return text + "]}}}";
}

// The one parameter the scene's keyframes are of: "Amount", disk id 1.
const fxhost::ParamRegistry& bench_params() {
  static fxhost::ParamRegistry params;
  static const bool declared = [] {
    params.begin_setup();
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    def.uu.id = 1;
    std::snprintf(def.name, sizeof def.name, "Amount");
    def.u.fs_d.valid_min = def.u.fs_d.slider_min = 0;
    def.u.fs_d.valid_max = def.u.fs_d.slider_max = 100;
    return params.add_param(-1, &def) == PF_Err_NONE;
  }();
  if (!declared) std::abort();
  return params;
}

void scene_parse_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = scene_text(n);
  tolvek::bench::time_runs(state, times["ours/" + std::to_string(n)], [&] {
    const fxhost::Scene scene =
        fxhost::read_scene(fxhost::parse_scene_text(text), bench_params(), {"Bench"}, ".");
    benchmark::DoNotOptimize(scene.composition.layers.data());
  });
}

void scene_parse_plain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = scene_text(n);
  tolvek::bench::time_runs(state, times["plain/" + std::to_string(n)], [&] {
    const nlohmann::json document = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(document.size());
  });
}

}  // namespace

int main(int argc, char** argv) {
  // A smoke run reads the smallest scenes only: the largest alone takes
  // half a minute and gigabytes.
  const std::vector<int> sizes(std::begin(kSizes), tolvek::bench::is_smoke_run(argc, argv)
                                                       ? std::begin(kSizes) + 1
                                                       : std::end(kSizes));
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  std::vector<tolvek::bench::Comparison> comparisons;
  for (const int n : sizes) {
    const std::string size = std::to_string(n);
    benchmark::RegisterBenchmark("scene_parse_ours", scene_parse_ours)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("scene_parse_plain", scene_parse_plain)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    comparisons.push_back({"scene-parse-" + size, "ours/" + size, "plain/" + size});
  }
  benchmark::RunSpecifiedBenchmarks();
  tolvek::bench::print_summary(times, comparisons);
  benchmark::Shutdown();
  return 0;
}
