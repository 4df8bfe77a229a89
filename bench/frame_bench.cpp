// A whole frame down the main render job's road at 1920 × 1080: the demo
// scene at the default settings and a heavy case, at 8 and 32 bits, and the
// second deliverable's extruded sheet, plain and deformed with its box
// shown; cold (first frame: programs built, pools filled) and warm, with the
// time of each stage, the process's peak memory, and the raster floor measured in
// the same run: the frame's own triangles drawn once with a trivial program
// into a target of the same size, times the geometry passes the settings
// need. It also counts the GPU objects the pools make in a warm frame: a
// repeated frame that makes any reallocates (and llvmpipe zero-fills) them.
//
// Ends with one line per case: frame-<case> <ours_ms> <floor_ms> <ratio>.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "core/abort.h"
#include "engine/gl_engine.h"
#include "scene/build_scene_graph.h"
#include "scene/deformation_transform_parameters.h"
#include "scene/effect_sequence_data.h"
#include "scene/main_render.h"
#include "scene/material.h"
#include "scene/ondrafel_triangle_mesh.h"
#include "scene/render_input_setup.h"
#include "scene/set_material.h"
#include "surface/host_buffer_2d_array_accessor.h"

namespace {

using Clock = std::chrono::steady_clock;
using tolvek::bench::kHeight;
using tolvek::bench::kWidth;

constexpr int kWarmFrames = 3;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peak_memory_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Case {
  std::string name;
  int bit_depth;
  int patches;
  int lights;
  int shadow_casters;
  std::uint64_t hw_samples;
  std::uint64_t jitter_views;
  std::optional<std::int32_t> peel_layers;
  // The second deliverable: an extruded sheet with side walls, and a box
  // deformation of the given kind (0 twist, 1 bend, 2 bulge).
  float thickness = 0.0f;
  std::optional<std::int32_t> deformation_kind = std::nullopt;
  // Warm frames timed; fewer for cases that take long per frame.
  int warm_frames = kWarmFrames;
};

// Sums the time of each stage over the warm frames.
class StageClock : public tolvek::IFrameStageObserver {
 public:
  void start() { last_ = Clock::now(); }
  void stage_done(const char* stage) override {
    const Clock::time_point now = Clock::now();
    ms_[stage] += std::chrono::duration<double, std::milli>(now - last_).count();
    if (std::find(order_.begin(), order_.end(), stage) == order_.end()) order_.push_back(stage);
    last_ = now;
  }
  void add(const char* stage, double ms) {
    ms_[stage] += ms;
    if (std::find(order_.begin(), order_.end(), stage) == order_.end()) order_.push_back(stage);
  }
  void print(const char* label, int frames) const {
    std::printf("  %s:", label);
    for (const std::string& stage : order_)
      std::printf(" %s %.1f ms;", stage.c_str(), ms_.at(stage) / frames);
    std::printf("\n");
  }
  void clear() {
    ms_.clear();
    order_.clear();
  }

 private:
  Clock::time_point last_;
  std::map<std::string, double> ms_;
  std::vector<std::string> order_;
};

// Objects the pools have made so far.
struct Creations {
  std::uint64_t buffers;
  std::uint64_t textures;
  std::uint64_t render_targets;
};

Creations creations(tolvek::GlEngine& engine) {
  return {engine.get_buffer_pool().created() + engine.get_feedback_buffer_pool().created(),
          engine.get_texture_pool().created(),
          engine.get_render_target_pool().created() + engine.get_feedback_target_pool().created()};
}

class FrameCase {
 public:
  FrameCase(tolvek::GlEngine& engine, const Case& c) : engine_(engine), case_(c) {
    if (c.bit_depth == 0) {
      bytes_ = tolvek::bench::make_test_bytes();
      source_ = std::make_shared<tolvek::HostBuffer2dArrayAccessor<unsigned char>>(
          bytes_.data(), kWidth, kHeight, 4 * kWidth, tolvek::kFourChannels);
    } else {
      floats_ = tolvek::bench::make_test_floats();
      source_ = std::make_shared<tolvek::HostBuffer2dArrayAccessor<float>>(
          floats_.data(), kWidth, kHeight, 16 * kWidth, tolvek::kFourChannels);
    }
    record_.grid.init_lattice(c.patches, c.patches);
    for (int i = 0; i < record_.grid.get_cell_count(); ++i)
      record_.grid.get_cell(i).handles[kCpPosition].z =
          0.15f * static_cast<float>(std::sin(0.9 * i));
    record_.layer_width = kWidth;
    record_.layer_height = kHeight;
    record_.subdivisions = 100;
    record_.adaptive = true;
    record_.extrude_thickness = c.thickness;
    record_.triangle_mesh = std::make_shared<tolvek::OndrafelTriangleMesh>();
    camera_ = tolvek::bench::make_default_camera();
    lights_ = std::make_shared<tolvek::bench::BenchLights>(c.lights, c.shadow_casters);
    if (c.deformation_kind) {
      // A quarter turn (or bend, or bulge) in a box a little inside the
      // layer, drawn as a wire frame.
      auto box = std::make_shared<tolvek::DeformationTransformParameters>();
      box->center.init(kWidth / 2.0, kHeight / 2.0, 0.0);
      box->size.init(0.94 * kWidth, 0.93 * kHeight, 0.75 * kHeight);
      box->kind = *c.deformation_kind;
      box->amplitude = 0.25f;
      box->show_box = true;
      deformation_ = box;
    }
  }

  bool side_walls() const { return case_.thickness > 0.0f; }

  // One frame; `copy_ms` gets the host-side copy into an output buffer.
  void run(tolvek::IFrameStageObserver* stages, std::int64_t& triangles, int& iterations) {
    tolvek::NeverAbort abort;
    auto input = std::make_shared<RenderInput>(&record_, &record_.grid, case_.bit_depth,
                                               std::make_shared<tolvek::bench::OneInstance>());
    tolvek::prepare_tessellation_inputs(*input, *record_.triangle_mesh, engine_, abort);
    set_material(Material());
    tolvek::TimeVariableParameters frame(
        camera_, lights_, {kWidth, kHeight}, &record_, source_, nullptr, nullptr, nullptr, input,
        case_.hw_samples, case_.jitter_views, 0, MaterialShadingSettings(0.5f, true), 0, 1.0f,
        case_.peel_layers, tolvek::bench::make_unmoved_model(), deformation_, nullptr, true);
    std::int64_t count = 0;
    std::int32_t done = 0;
    std::shared_ptr<tolvek::I2dArrayAccessor> result;
    const tolvek::FrameOutput output{kWidth, kHeight, {0, 0, kWidth, kHeight, kWidth, kHeight}};
    tolvek::MainRender(abort, output, &frame, side_walls(), &count, &done, &result,
                       stages)(engine_);
    const Clock::time_point copy_start = Clock::now();
    const std::size_t bytes = result->get_row_pitch() * result->get_height();
    output_.resize(bytes);
    std::visit([&](auto* data) { std::memcpy(output_.data(), data, bytes); }, result->get_data());
    if (auto* clock = dynamic_cast<StageClock*>(stages))
      clock->add("copy to output", ms_since(copy_start));
    result.reset();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    triangles = count;
    iterations = done;
  }

  // The frame's triangles drawn once with a trivial program, as many times
  // as the settings make the frame draw them.
  double raster_floor_ms(int geometry_passes) {
    tolvek::NeverAbort abort;
    auto input = std::make_shared<RenderInput>(&record_, &record_.grid, case_.bit_depth,
                                               std::make_shared<tolvek::bench::OneInstance>());
    tolvek::prepare_tessellation_inputs(*input, *record_.triangle_mesh, engine_, abort);
    std::shared_ptr<tolvek::ITextureObject> source =
        engine_.upload_texture(source_, GL_TEXTURE0, 2, 1, 0);
    const tolvek::TimeVariableParameters frame(
        camera_, lights_, {kWidth, kHeight}, &record_, source_, nullptr, nullptr, nullptr, input, 0,
        0, 0, MaterialShadingSettings(0.5f, true), 0, 1.0f, std::nullopt,
        tolvek::bench::make_unmoved_model(), nullptr, nullptr, true);
    int completed = 0;
    const tolvek::BuiltSceneGraph built =
        tolvek::build_scene_graph(frame, tolvek::TextureSet(source, nullptr, nullptr, 0.0f, 0),
                                  engine_, abort, side_walls(), completed);
    const std::unique_ptr<tolvek::GLSLProgram> program = tolvek::bench::make_trivial_program();
    const auto draw_once = [&] {
      std::shared_ptr<tolvek::RenderBuffer> target =
          engine_.acquire_render_buffer(kWidth, kHeight, 0, case_.bit_depth);
      program->bind();
      built.graph->draw(*program, *built.camera);
      glUseProgram(0);
      glFinish();
    };
    draw_once();
    std::vector<double> runs;
    for (int i = 0; i < kWarmFrames; ++i) {
      const Clock::time_point start = Clock::now();
      draw_once();
      runs.push_back(ms_since(start));
    }
    std::sort(runs.begin(), runs.end());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return runs[runs.size() / 2] * geometry_passes;
  }

  // Views × (the peel passes and their depth initialisation, or one lit
  // draw), plus one draw per shadow source.
  int geometry_passes() const {
    const int views = case_.jitter_views > 0 ? static_cast<int>(case_.jitter_views) : 1;
    int per_view = 1;
    if (case_.peel_layers) per_view = 1 + std::max(*case_.peel_layers, 2) - 1;
    return views * per_view + case_.shadow_casters;
  }

  EffectSequenceData& record() { return record_; }

 private:
  tolvek::GlEngine& engine_;
  Case case_;
  std::vector<unsigned char> bytes_;
  std::vector<float> floats_;
  std::shared_ptr<tolvek::I2dArrayAccessor> source_;
  EffectSequenceData record_;
  std::shared_ptr<tolvek::IVirtualCameraParameters> camera_;
  std::shared_ptr<tolvek::ILightCollection> lights_;
  std::shared_ptr<tolvek::IDeformationCollection> deformation_;
  std::vector<unsigned char> output_;
};

struct Summary {
  std::string name;
  double ours_ms;
  double floor_ms;
};

Summary run_case(tolvek::GlEngine& engine, const Case& c) {
  std::printf("%s\n", c.name.c_str());
  Summary summary{c.name, 0.0, 0.0};
  {
    FrameCase frame(engine, c);
    StageClock clock;
    std::int64_t triangles = 0;
    int iterations = 0;
    clock.start();
    Clock::time_point start = Clock::now();
    frame.run(&clock, triangles, iterations);
    const double cold = ms_since(start);
    clock.print("cold stages", 1);
    clock.clear();

    std::vector<double> warm;
    Creations before{};
    for (int i = 0; i < c.warm_frames; ++i) {
      before = creations(engine);
      clock.start();
      start = Clock::now();
      frame.run(&clock, triangles, iterations);
      warm.push_back(ms_since(start));
    }
    const Creations after = creations(engine);
    clock.print("warm stages", c.warm_frames);
    std::sort(warm.begin(), warm.end());
    summary.ours_ms = warm[warm.size() / 2];
    std::printf("  cold %.1f ms, warm %.1f ms; %lld triangles, %d iterations; peak %ld MiB\n", cold,
                summary.ours_ms, static_cast<long long>(triangles), iterations,
                peak_memory_kib() / 1024);
    std::printf("  made in the last warm frame: %llu buffers, %llu textures, %llu render targets\n",
                static_cast<unsigned long long>(after.buffers - before.buffers),
                static_cast<unsigned long long>(after.textures - before.textures),
                static_cast<unsigned long long>(after.render_targets - before.render_targets));

    // Without stage marks: the marks wait for the GPU, which the frame
    // alone would not.
    warm.clear();
    for (int i = 0; i < c.warm_frames; ++i) {
      start = Clock::now();
      frame.run(nullptr, triangles, iterations);
      warm.push_back(ms_since(start));
    }
    std::sort(warm.begin(), warm.end());
    summary.ours_ms = warm[warm.size() / 2];
    summary.floor_ms = frame.raster_floor_ms(frame.geometry_passes());
    std::printf("  floor: %d geometry passes, %.1f ms\n", frame.geometry_passes(),
                summary.floor_ms);
  }
  return summary;
}

}  // namespace

int main(int argc, char** argv) {
  // A case name (or part of one) picks cases; the smoke run (--smoke) runs
  // the quickest, one warm frame of it.
  std::string only = argc > 1 ? argv[1] : "";
  const bool smoke = only == "--smoke";
  if (smoke) only = "demo-8";
  tolvek::GlEngine engine;
  engine.make_current();
  // Default settings: Medium antialiasing (4 samples, 4 jittered views), no
  // transparency. Heavy: Ultra High (24 views), 4 transparency layers. The
  // second deliverable's cases are the demo's settings on a sheet 80 pixels
  // thick, and the same twisted a quarter turn in a box shown as a wire
  // frame.
  const Case cases[] = {
      {"demo-8", 0, 4, 1, 1, 4, 4, std::nullopt},
      {"demo-32", 2, 4, 1, 1, 4, 4, std::nullopt},
      {"heavy-8", 0, 20, 16, 2, 4, 24, 4},
      {"heavy-32", 2, 20, 16, 2, 4, 24, 4},
      {"extruded-8", 0, 4, 1, 1, 4, 4, std::nullopt, 80.0f},
      {"extruded-32", 2, 4, 1, 1, 4, 4, std::nullopt, 80.0f},
      {"deformation-8", 0, 4, 1, 1, 4, 4, std::nullopt, 80.0f, 0},
      {"deformation-32", 2, 4, 1, 1, 4, 4, std::nullopt, 80.0f, 0},
  };
  std::vector<Summary> summaries;
  for (Case c : cases) {
    if (!only.empty() && c.name.find(only) == std::string::npos) continue;
    if (smoke) c.warm_frames = 1;
    summaries.push_back(run_case(engine, c));
  }
  for (const Summary& s : summaries)
    std::printf("frame-%s %.1f %.1f %.2f\n", s.name.c_str(), s.ours_ms, s.floor_ms,
                s.floor_ms > 0 ? s.ours_ms / s.floor_ms : 0.0);
  engine.restore_current();
  return 0;
}
