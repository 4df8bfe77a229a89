// GPU tessellation of a 20 × 20-patch grid on a full-HD layer: the plain
// grid, and adaptive refinement with the alpha clip, at 100 and 512
// subdivisions. Reports the time per frame with the time of each pass,
// against a trivial pass capturing as many mesh vertices in the same run.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_timing.h"
#include "core/abort.h"
#include "engine/gl_engine.h"
#include "engine/glsl_program.h"
#include "engine/render_target.h"
#include "engine/single_pass_feedback_triangles.h"
#include "engine/win/transform_feedback.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/knots_textures.h"
#include "scene/tessellation_capacity.h"
#include "scene/tessellation_programs.h"
#include "surface/control_point_grid.h"
#include "surface/mesh_vertex.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPatches = 20;
// A smoke run keeps only 100.
constexpr int kSubdivisions[] = {100, 512};

tolvek::GlEngine* engine = nullptr;
// Shared by every case; created in main once the context is current and released before it is
// restored.
std::shared_ptr<tolvek::TessellationPrograms> programs;
std::shared_ptr<tolvek::RenderTarget> height_map;

// Gives the key each pass is summed under in PassTimes; a value outside the switch falls to "?".
const char* pass_name(tolvek::TessellationPass pass) {
  switch (pass) {
    case tolvek::TessellationPass::kSubdivision:
      return "subdivision";
    case tolvek::TessellationPass::kRefinement:
      return "refinement";
    case tolvek::TessellationPass::kAlphaClip:
      return "alpha-clip";
    case tolvek::TessellationPass::kGridCopy:
      return "grid-copy";
    case tolvek::TessellationPass::kBackSide:
      return "back-side";
    case tolvek::TessellationPass::kSideWalls:
      return "side-walls";
    case tolvek::TessellationPass::kFrontSurface:
      return "surface";
    case tolvek::TessellationPass::kBackSurface:
      return "back-surface";
    case tolvek::TessellationPass::kSideWallSurface:
      return "side-wall-surface";
  }
  return "?";
}

// Time and triangles of each kind of pass, summed over the iterations.
class PassTimes : public tolvek::ITessellationObserver {
 public:
  // Host-clock time between the two callbacks; a start is recorded per pass, so the passes must
  // not overlap or a later start overwrites an earlier one.
  void pass_started(tolvek::TessellationPass) override { start_ = Clock::now(); }
  void pass_finished(const tolvek::TessellationPassResult& result) override {
    Entry& entry = entries[pass_name(result.pass)];
    entry.seconds += std::chrono::duration<double>(Clock::now() - start_).count();
    // Summed over runs; print_passes divides by runs to get per-run figures.
    entry.triangles += result.written;
    ++entry.runs;
  }
  struct Entry {
    double seconds = 0.0;
    double triangles = 0.0;
    int runs = 0;
  };
  std::map<std::string, Entry> entries;

 private:
  Clock::time_point start_;
};

// Rolling relief everywhere, opaque inside an ellipse with a soft rim, so
// the refinement follows the relief and the clip follows the rim.
std::shared_ptr<tolvek::RenderTarget> make_height_map() {
  // Four float channels per texel, RGBA, for the whole layer.
  std::vector<float> texels(4 * static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double s = (x + 0.5) / kWidth;
      const double t = (y + 0.5) / kHeight;
      // Stays within [0, 1]: 0.5 plus two terms of at most ±0.25 each.
      const double relief =
          0.5 + 0.25 * std::sin(40.0 * s) * std::cos(30.0 * t) + 0.25 * std::sin(90.0 * (s + t));
      // r is 1 on an ellipse with semi-axes 0.45 and 0.4 in texture coordinates, centred on the
      // layer.
      const double r = std::hypot((s - 0.5) / 0.45, (t - 0.5) / 0.4);
      float* texel = &texels[4 * (static_cast<std::size_t>(y) * kWidth + x)];
      texel[0] = static_cast<float>(relief);
      texel[1] = texel[0];
      texel[2] = texel[0];
      // Alpha = clamp(10 (1 − r) + 0.5): r = 0.95 gives 1, r = 1 gives 0.5, r = 1.05 gives 0, a
      // rim 0.1 wide in r.
      texel[3] = static_cast<float>(std::clamp(10.0 * (1.0 - r) + 0.5, 0.0, 1.0));
    }
  }
  // The fourth argument is the bit-depth index, as in the read-back bench; 2 is float, matching
  // the GL_FLOAT upload below.
  std::shared_ptr<tolvek::RenderTarget> target =
      engine->acquire_render_target(kWidth, kHeight, 1, 2, false, 1, 1);
  glBindTexture(GL_TEXTURE_2D, target->get_textures().at(0)->get_gl_name());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return target;
}

// The surface of a gently bent 20 × 20-patch grid, evaluated once.
struct Surface {
  std::shared_ptr<tolvek::OndrafelMeshKnots> knots;
  std::shared_ptr<tolvek::RenderTarget> textures;
};

// Built with the same lattice and bending as the lighting bench; the final wait keeps evaluation
// out of the first timed run.
Surface evaluate_surface(int n) {
  ControlPointGrid grid;
  grid.init_lattice(kPatches, kPatches);
  for (int i = 0; i < grid.get_cell_count(); ++i)
    grid.get_cell(i).handles[kCpPosition].z = 0.05f * static_cast<float>(std::sin(0.7 * i));
  Surface surface;
  surface.knots = std::make_shared<tolvek::OndrafelMeshKnots>(grid, n);
  surface.knots->scale_to_layer(kWidth, kHeight);
  std::shared_ptr<tolvek::ComputeNURBSMeshGPU> nurbs =
      tolvek::make_nurbs_evaluator(*engine, *surface.knots);
  surface.textures = nurbs->compute(*engine, *tolvek::upload_control_net(*engine, *surface.knots));
  glFinish();
  return surface;
}

// Caches one surface per subdivision count; main clears it before restoring the context because
// the surfaces hold GL objects.
std::map<int, Surface>& surfaces() {
  static std::map<int, Surface> evaluated;
  return evaluated;
}

// Evaluates on the first request for n, so the plain and adaptive cases at the same n share one
// surface.
const Surface& surface_for(int n) {
  auto found = surfaces().find(n);
  if (found == surfaces().end()) found = surfaces().emplace(n, evaluate_surface(n)).first;
  return found->second;
}

// A tessellation case and its trivial counterpart share a name.
struct CaseResult {
  double triangles = 0.0;
  // The observer is attached only after the cold run, so these sums hold warm runs only.
  PassTimes passes;  // over the warm runs
  int iterations = 0;
};
// Filled by tessellate; raw_feedback reads its triangle count from here, so each tessellate case
// must run before the raw_feedback case of the same name.
std::map<std::string, CaseResult> results;
std::map<std::string, tolvek::bench::CaseTimes> times;

std::string case_name(bool adaptive, int n) {
  return std::string(adaptive ? "adaptive-clip-" : "plain-") + std::to_string(n);
}

void tessellate(benchmark::State& state) {
  const bool adaptive = state.range(0) != 0;
  const int n = static_cast<int>(state.range(1));
  const Surface& surface = surface_for(n);
  tolvek::ComputeTriangleMeshGPU tessellator(*engine, programs, n);
  const std::string name = case_name(adaptive, n);
  CaseResult& result = results[name];
  DisplacementSettings displacement;
  displacement.channel = 5;
  displacement.scale = 40.0f;
  // The alpha clip is enabled only in the adaptive case.
  displacement.polygonal_alpha_clip = adaptive;
  tolvek::NeverAbort abort;
  int triangles = 0;
  int completed = 0;
  auto run = [&] {
    std::shared_ptr<tolvek::PBO> mesh =
        tessellator.compute(*engine, abort, height_map, *surface.textures, displacement, adaptive,
                            8, 2.0f, false, triangles, completed);
    glFinish();
  };
  tolvek::bench::CaseTimes& case_times = times["tessellate/" + name];
  // The first run is timed apart as cold, before the observer is attached.
  tolvek::bench::run_cold(case_times, run);
  tessellator.set_observer(&result.passes);
  tolvek::bench::run_warm(state, case_times, run);
  result.triangles = triangles;
  // Summed because the benchmark library may call a case more than once; the pass sums accumulate
  // over every call too, keeping print_passes' per-frame division consistent.
  result.iterations += static_cast<int>(state.iterations());
  state.counters["triangles"] = triangles;
  state.counters["passes"] = completed;
  // Three vertices per triangle: 1000 triangles give 3000 × sizeof(MeshVertex) bytes.
  state.counters["vertex_bytes"] = 3.0 * triangles * sizeof(tolvek::MeshVertex);
}

// The same number of vertices through a vertex stage that only copies its
// input into the five captured varyings.
const char* const kTrivialVertex = R"(#version 120
varying vec3 out_position;
varying vec2 out_texcoord;
varying vec3 out_normal;
varying vec3 out_tangent;
varying vec3 out_binormal;
void main()
{
    out_position = gl_Vertex.xyz;
    out_texcoord = gl_Vertex.xy;
    out_normal = gl_Vertex.zyx;
    out_tangent = gl_Vertex.yzx;
    out_binormal = gl_Vertex.xzy;
    gl_Position = gl_Vertex;
}
)";
const char* const kWhite = R"(#version 120
void main() { gl_FragColor = vec4(1.0); }
)";

void raw_feedback(benchmark::State& state) {
  const bool adaptive = state.range(0) != 0;
  const int n = static_cast<int>(state.range(1));
  const std::string name = case_name(adaptive, n);
  // The vertex count the tessellate case produced; if that case did not run, the lookup
  // default-constructs an entry and the count is 0.
  const auto triangles = static_cast<std::uint32_t>(results[name].triangles);
  tolvek::GLSLProgram program(kTrivialVertex, kWhite, tolvek::make_transform_feedback(1));
  std::shared_ptr<tolvek::PBO> source =
      engine->acquire_buffer({GL_ARRAY_BUFFER, GL_STREAM_COPY, GL_READ_ONLY,
                              std::uint64_t{triangles} * tolvek::kTopologyTriangleBytes});
  // The capture buffer is sized for the same triangle count as the source.
  tolvek::SinglePassFeedbackTriangles capture(*engine, tolvek::final_buffer_bytes(triangles));
  program.bind();
  GLuint written = 0;
  tolvek::bench::time_runs(state, times["raw_feedback/" + name], [&] {
    capture.run_arrays(*source, triangles, written, 3, 0);
    glFinish();
  });
  glUseProgram(0);
  state.counters["triangles"] = written;
}

// For each name the tessellate case is registered before its raw_feedback counterpart, so the
// counterpart finds the triangle count measured.
void register_cases(const std::vector<int>& subdivisions) {
  for (int adaptive = 0; adaptive < 2; ++adaptive) {
    for (int n : subdivisions) {
      const std::string name = case_name(adaptive != 0, n);
      benchmark::RegisterBenchmark(("tessellate/" + name).c_str(), tessellate)
          ->Args({adaptive, n})
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("raw_feedback/" + name).c_str(), raw_feedback)
          ->Args({adaptive, n})
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    }
  }
}

// ms/frame is total pass time over all iterations; vertices/s is 3 × triangles per run over
// seconds per run, so 100000 triangles in 2 ms give 1.5e8.
void print_passes() {
  for (const auto& [name, result] : results) {
    // Skips cases that never ran, which would divide by zero.
    if (result.iterations == 0) continue;
    std::printf("passes of %s (%.0f triangles):\n", name.c_str(), result.triangles);
    for (const auto& [pass, entry] : result.passes.entries) {
      const double per_run = entry.seconds / entry.runs;
      std::printf("  %-18s %8.2f ms/frame %10.0f triangles/run %12.0f vertices/s\n", pass.c_str(),
                  1e3 * entry.seconds / result.iterations, entry.triangles / entry.runs,
                  3.0 * entry.triangles / entry.runs / per_run);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A smoke run tessellates the coarsest grid only, both ways.
  const std::vector<int> subdivisions(std::begin(kSubdivisions),
                                      tolvek::bench::is_smoke_run(argc, argv)
                                          ? std::begin(kSubdivisions) + 1
                                          : std::end(kSubdivisions));
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  tolvek::GlEngine gl_engine;
  gl_engine.make_current();
  engine = &gl_engine;
  {
    tolvek::NeverAbort abort;
    programs = std::make_shared<tolvek::TessellationPrograms>(abort);
    height_map = make_height_map();
    register_cases(subdivisions);
    benchmark::RunSpecifiedBenchmarks();
    print_passes();
    std::vector<tolvek::bench::Comparison> comparisons;
    // One comparison per name in results, pairing a tessellation with its trivial capture.
    for (const auto& [name, result] : results)
      comparisons.push_back({"tessellate-" + name, "tessellate/" + name, "raw_feedback/" + name});
    tolvek::bench::print_summary(times, comparisons);
    // GL-owning objects go before restore_current.
    surfaces().clear();
    height_map.reset();
    programs.reset();
  }
  gl_engine.restore_current();
  benchmark::Shutdown();
  return 0;
}
