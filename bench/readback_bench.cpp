// Read-back of a full-HD frame at each bit depth through the engine's pooled
// pack buffer, mapped for the host and released again, against a bare
// glReadPixels of the same target into the same format, measured in the
// same run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_timing.h"
#include "engine/gl_engine.h"
#include "engine/pixel_format.h"
#include "engine/readback.h"

namespace {

using tolvek::bench::CaseTimes;

// Frame size read back at every depth, 1920 × 1080.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Indexed by the bit-depth index 0..2 that DenseRange(0, 2) supplies, giving the 8, 16 and 32 in
// the case names.
constexpr int kDepthBits[] = {8, 16, 32};

tolvek::GlEngine* engine = nullptr;
std::map<std::string, CaseTimes> times;

// For example ("raw", 1) gives "raw/16".
std::string case_name(const char* path, int bit_depth) {
  return std::string(path) + "/" + std::to_string(kDepthBits[bit_depth]);
}

// Only the size and format matter to the read-back, so one clear colour is enough content.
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
  tolvek::bench::time_runs(state, times[case_name("ours", bit_depth)], [&] {
    std::shared_ptr<tolvek::I2dArrayAccessor> result = tolvek::wrap_readback_pbo(
        tolvek::read_back_render_target(*engine, *target), kWidth, kHeight, bit_depth);
    // Uses the mapped pointer, so the mapping cannot be optimised away; result is dropped when the
    // lambda returns, which keeps the release inside the timed run.
    benchmark::DoNotOptimize(result->get_data());
  });
}

void readback_raw(benchmark::State& state) {
  const int bit_depth = static_cast<int>(state.range(0));
  std::shared_ptr<tolvek::RenderTarget> target = drawn_target(bit_depth);
  // Sized width × height × bytes per pixel for this depth, allocated once outside the timed runs.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight *
                                    tolvek::get_bytes_per_pixel(bit_depth));
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->get_fbo());
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
  // With no pack buffer bound, glReadPixels takes pixels.data() as host memory instead of an
  // offset into a buffer.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  tolvek::bench::time_runs(state, times[case_name("raw", bit_depth)], [&] {
    glReadPixels(0, 0, kWidth, kHeight, tolvek::get_external_format(bit_depth, 2),
                 tolvek::get_external_type(bit_depth), pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    // Makes the compiler treat the copied bytes as observed, so the read is not elided.
    benchmark::ClobberMemory();
  });
}

// DenseRange(0, 2) runs each case at bit-depth indices 0, 1 and 2.
BENCHMARK(readback_ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(readback_raw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  tolvek::GlEngine gl_engine;
  gl_engine.make_current();
  engine = &gl_engine;

  benchmark::RunSpecifiedBenchmarks();

  std::vector<tolvek::bench::Comparison> comparisons;
  // One comparison per depth, our path against the bare read of the same target.
  for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
    comparisons.push_back({"readback-" + std::to_string(kDepthBits[bit_depth]),
                           case_name("ours", bit_depth), case_name("raw", bit_depth)});
  }
  tolvek::bench::print_summary(times, comparisons);
  gl_engine.restore_current();
  benchmark::Shutdown();
  return 0;
}
