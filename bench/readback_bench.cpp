// Read-back of a full-HD frame at each bit depth through the engine's pooled
// pack buffer, against a bare glReadPixels of the same target into the same
// format, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl_engine.h"
#include "engine/pixel_format.h"
#include "engine/readback.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kDepthBits[] = {8, 16, 32};

tolvek::GlEngine* engine = nullptr;

std::shared_ptr<tolvek::RenderTarget> drawn_target(int bit_depth) {
  std::shared_ptr<tolvek::RenderTarget> target =
      engine->acquire_render_target(kWidth, kHeight, 1, bit_depth, true, 0, 1);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return target;
}

// Read back, mapped for the host to copy from, then released as the
// clean-up job releases it.
void readback_ours(benchmark::State& state) {
  const int bit_depth = static_cast<int>(state.range(0));
  std::shared_ptr<tolvek::RenderTarget> target = drawn_target(bit_depth);
  for (auto _ : state) {
    std::shared_ptr<tolvek::I2dArrayAccessor> result = tolvek::wrap_readback_pbo(
        tolvek::read_back_render_target(*engine, *target), kWidth, kHeight, bit_depth);
    benchmark::DoNotOptimize(result->get_data());
  }
}

void readback_raw(benchmark::State& state) {
  const int bit_depth = static_cast<int>(state.range(0));
  std::shared_ptr<tolvek::RenderTarget> target = drawn_target(bit_depth);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight *
                                    tolvek::get_bytes_per_pixel(bit_depth));
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->get_fbo());
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  for (auto _ : state) {
    glReadPixels(0, 0, kWidth, kHeight, tolvek::get_external_format(bit_depth, 2),
                 tolvek::get_external_type(bit_depth), pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(readback_ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readback_raw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each case's time per iteration in milliseconds, by benchmark name.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        milliseconds[run.benchmark_name()] =
            run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tolvek::GlEngine gl_engine;
  gl_engine.make_current();
  engine = &gl_engine;

  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);

  for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
    const std::string suffix = "/" + std::to_string(bit_depth) + "/real_time";
    const auto ours = recorder.milliseconds.find("readback_ours" + suffix);
    const auto raw = recorder.milliseconds.find("readback_raw" + suffix);
    if (ours == recorder.milliseconds.end() || raw == recorder.milliseconds.end()) continue;
    std::printf("readback-%d %.3f %.3f %.2f\n", kDepthBits[bit_depth], ours->second, raw->second,
                ours->second / raw->second);
  }
  gl_engine.restore_current();
  benchmark::Shutdown();
  return 0;
}
