// A whole frame down the main render job's road at 1920 × 1080: the demo
// scene at the default settings and a heavy case, at 8 and 32 bits, cold
// (first frame: programs built, pools filled) and warm, with the time of
// each stage, the process's peak memory, and the raster floor measured in
// the same run: the frame's own triangles drawn once with a trivial program
// into a target of the same size, times the geometry passes the settings
// need. It also watches the buffer pool: if its descriptions change from
// one warm frame to the next, large buffers are being made again.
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

#include "core/abort.h"
#include "engine/gl_engine.h"
#include "engine/glsl_program.h"
#include "plugin/ae_camera_adaptor.h"
#include "scene/build_scene_graph.h"
#include "scene/effect_sequence_data.h"
#include "scene/generator_instancing_params.h"
#include "scene/main_render.h"
#include "scene/material.h"
#include "scene/ondrafel_triangle_mesh.h"
#include "scene/render_input_setup.h"
#include "scene/set_material.h"
#include "surface/host_buffer_2d_array_accessor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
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

class OneInstance : public tolvek::IGeneratorInstancingParams {
 public:
  std::int32_t count_instances() const override { return 1; }
  std::int32_t get_distribution_mode() const override { return 0; }
  RandomizedVector3 get_offset_distribution() const override { return {}; }
  Point3d get_spiral_rotation() const override { return {}; }
  RandomizedVector3 get_rotation_distribution() const override { return {}; }
  Point3d get_uniform_scale() const override { return {1, 1, 1}; }
  RandomizedVector3 get_scale_distribution() const override { return {{1, 1, 1}, nullptr, 0}; }
  double get_opacity_step() const override { return 0.0; }
};

class BenchLight : public tolvek::ILight {
 public:
  BenchLight(std::int32_t type, double x, double y, double z, bool shadows) : type_(type) {
    position_ = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f};
    view_.set_identity();
    view_.m[10] = -1.0;
    view_.m[12] = -x;
    view_.m[13] = -y;
    view_.m[14] = z;
    view_.get_inverse(inverse_view_);
    shadow_density_ = shadows ? 0.7f : 0.0f;
  }
  std::int32_t get_type() const override { return type_; }
  Matrix4d get_view_matrix() const override { return view_; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view_; }
  const tolvek::LightVector& get_position() const override { return position_; }
  const tolvek::LightVector& get_specular_color() const override { return colour_; }
  const tolvek::LightVector& get_diffuse_color() const override { return colour_; }
  const tolvek::LightVector& get_ambient_color() const override { return colour_; }
  double get_outer_cone_angle() const override { return 40.0; }
  double get_inner_cone_angle() const override { return 30.0; }
  float get_shadow_density() const override { return shadow_density_; }
  double get_shadow_diffusion() const override { return 0.0; }

 private:
  std::int32_t type_;
  Matrix4d view_;
  Matrix4d inverse_view_;
  tolvek::LightVector position_;
  tolvek::LightVector colour_ = {0.3f, 0.3f, 0.3f, 1.0f};
  float shadow_density_;
};

class BenchLights : public tolvek::ILightCollection {
 public:
  // The shadow casters are spot lights; the rest alternate parallel and
  // point lights spread over the layer.
  BenchLights(int count, int shadow_casters) {
    for (int i = 0; i < count; ++i) {
      const double x = kWidth * (0.2 + 0.6 * ((i * 7) % 16) / 15.0);
      const double y = kHeight * (0.2 + 0.6 * ((i * 5) % 16) / 15.0);
      const std::int32_t type = i < shadow_casters ? tolvek::kSpotLight
                                : i % 2 == 0       ? tolvek::kDirectionalLight
                                                   : tolvek::kPointLight;
      lights_.push_back(std::make_shared<BenchLight>(type, x, y, -1500.0, i < shadow_casters));
    }
  }
  std::uint64_t count_lights() const override { return lights_.size(); }
  const tolvek::ILight& get_light(std::uint64_t index) const override { return *lights_[index]; }
  double get_min_grazing_angle() const override { return 0.0; }
  double get_min_light_distance() const override { return 10.0; }

 private:
  std::vector<std::shared_ptr<BenchLight>> lights_;
};

struct Case {
  std::string name;
  int bit_depth;
  int patches;
  int lights;
  int shadow_casters;
  std::uint64_t hw_samples;
  std::uint64_t jitter_views;
  std::optional<std::int32_t> peel_layers;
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

std::vector<BufferSpec> buffer_keys(tolvek::GlEngine& engine) {
  return engine.get_buffer_pool().keys();
}

bool same_keys(const std::vector<BufferSpec>& a, const std::vector<BufferSpec>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] < b[i] || b[i] < a[i]) return false;
  return true;
}

const char* const kTrivialVertex = R"(#version 120
uniform mat4 ViewTransform;
void main()
{
    gl_Position = gl_ProjectionMatrix * (vec4((gl_ModelViewMatrix * gl_Vertex).xyz, 1.0)
                                         * ViewTransform);
}
)";
const char* const kWhite = R"(#version 120
void main() { gl_FragColor = vec4(1.0); }
)";

class FrameCase {
 public:
  FrameCase(tolvek::GlEngine& engine, const Case& c) : engine_(engine), case_(c) {
    const std::size_t channels = 4 * static_cast<std::size_t>(kWidth) * kHeight;
    if (c.bit_depth == 0) {
      bytes_.resize(channels);
      for (std::size_t i = 0; i < channels; ++i)
        bytes_[i] = static_cast<unsigned char>(i % 4 == 0 ? 255 : (i * 37) % 251);
      source_ = std::make_shared<tolvek::HostBuffer2dArrayAccessor<unsigned char>>(
          bytes_.data(), kWidth, kHeight, 4 * kWidth, tolvek::kFourChannels);
    } else {
      floats_.resize(channels);
      for (std::size_t i = 0; i < channels; ++i)
        floats_[i] = i % 4 == 0 ? 1.0f : static_cast<float>((i * 37) % 251) / 251.0f;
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
    record_.triangle_mesh = std::make_shared<tolvek::OndrafelTriangleMesh>();

    tolvek::AECameraWrapper wrapper;
    wrapper.comp_width = kWidth;
    wrapper.comp_height = kHeight;
    wrapper.render_size = {kWidth, kHeight};
    wrapper.use_default_camera();
    camera_ = std::make_shared<tolvek::AECameraAdaptor>(wrapper);
    lights_ = std::make_shared<BenchLights>(c.lights, c.shadow_casters);
  }

  // One frame; `copy_ms` gets the host-side copy into an output buffer.
  void run(tolvek::IFrameStageObserver* stages, int& triangles, int& iterations) {
    tolvek::NeverAbort abort;
    auto input = std::make_shared<RenderInput>(&record_, &record_.grid, case_.bit_depth,
                                               std::make_shared<OneInstance>());
    tolvek::prepare_tessellation_inputs(*input, *record_.triangle_mesh, engine_, abort);
    set_material(Material());
    Matrix4d identity;
    identity.set_identity();
    const tolvek::ModelingTransform model({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
                                          {0, 0}, {0, 0}, identity, identity, {kWidth, kHeight},
                                          {kWidth, kHeight});
    tolvek::TimeVariableParameters frame(camera_, lights_, {kWidth, kHeight}, &record_, source_,
                                         nullptr, nullptr, nullptr, input, case_.hw_samples,
                                         case_.jitter_views, 0, MaterialShadingSettings(0.5f, true),
                                         0, 1.0f, case_.peel_layers, model, nullptr, nullptr, true);
    std::int32_t count = 0;
    std::int32_t done = 0;
    std::shared_ptr<tolvek::I2dArrayAccessor> result;
    const tolvek::FrameOutput output{kWidth, kHeight, {0, 0, kWidth, kHeight, kWidth, kHeight}};
    tolvek::MainRender(abort, output, &frame, false, &count, &done, &result, stages)(engine_);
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
                                               std::make_shared<OneInstance>());
    tolvek::prepare_tessellation_inputs(*input, *record_.triangle_mesh, engine_, abort);
    std::shared_ptr<tolvek::ITextureObject> source =
        engine_.upload_texture(source_, GL_TEXTURE0, 2, 1, 0);
    Matrix4d identity;
    identity.set_identity();
    const tolvek::ModelingTransform model({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
                                          {0, 0}, {0, 0}, identity, identity, {kWidth, kHeight},
                                          {kWidth, kHeight});
    const tolvek::TimeVariableParameters frame(camera_, lights_, {kWidth, kHeight}, &record_,
                                               source_, nullptr, nullptr, nullptr, input, 0, 0, 0,
                                               MaterialShadingSettings(0.5f, true), 0, 1.0f,
                                               std::nullopt, model, nullptr, nullptr, true);
    int completed = 0;
    const tolvek::BuiltSceneGraph built =
        tolvek::build_scene_graph(frame, tolvek::TextureSet(source, nullptr, nullptr, 0.0f, 0),
                                  engine_, abort, false, completed);
    tolvek::GLSLProgram program(kTrivialVertex, kWhite);
    const auto draw_once = [&] {
      std::shared_ptr<tolvek::RenderBuffer> target =
          engine_.acquire_render_buffer(kWidth, kHeight, 0, case_.bit_depth);
      program.bind();
      built.graph->draw(program, *built.camera);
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
    int triangles = 0;
    int iterations = 0;
    clock.start();
    Clock::time_point start = Clock::now();
    frame.run(&clock, triangles, iterations);
    const double cold = ms_since(start);
    clock.print("cold stages", 1);
    clock.clear();

    std::vector<double> warm;
    bool pool_stable = true;
    std::vector<BufferSpec> keys = buffer_keys(engine);
    for (int i = 0; i < kWarmFrames; ++i) {
      clock.start();
      start = Clock::now();
      frame.run(&clock, triangles, iterations);
      warm.push_back(ms_since(start));
      const std::vector<BufferSpec> now = buffer_keys(engine);
      if (!same_keys(keys, now)) pool_stable = false;
      keys = now;
    }
    clock.print("warm stages", kWarmFrames);
    std::sort(warm.begin(), warm.end());
    summary.ours_ms = warm[warm.size() / 2];
    std::printf("  cold %.1f ms, warm %.1f ms; %d triangles, %d iterations; peak %ld MiB\n", cold,
                summary.ours_ms, triangles, iterations, peak_memory_kib() / 1024);
    std::printf("  buffer pool: %zu descriptions, %s from frame to frame\n", keys.size(),
                pool_stable ? "unchanged" : "CHANGING (buffers made again)");

    // Without stage marks: the marks wait for the GPU, which the frame
    // alone would not.
    warm.clear();
    for (int i = 0; i < kWarmFrames; ++i) {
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
  // A case name (or part of one) picks cases; the smoke run's flags pick the
  // quickest.
  std::string only = argc > 1 ? argv[1] : "";
  if (only.rfind("--", 0) == 0) only = "demo-8";
  tolvek::GlEngine engine;
  engine.make_current();
  // Default settings: Medium antialiasing (4 samples, 4 jittered views), no
  // transparency. Heavy: Ultra High (24 views), 4 transparency layers.
  const Case cases[] = {
      {"demo-8", 0, 4, 1, 1, 4, 4, std::nullopt},
      {"demo-32", 2, 4, 1, 1, 4, 4, std::nullopt},
      {"heavy-8", 0, 20, 16, 2, 4, 24, 4},
      {"heavy-32", 2, 20, 16, 2, 4, 24, 4},
  };
  std::vector<Summary> summaries;
  for (const Case& c : cases)
    if (only.empty() || c.name.find(only) != std::string::npos)
      summaries.push_back(run_case(engine, c));
  for (const Summary& s : summaries)
    std::printf("frame-%s %.1f %.1f %.2f\n", s.name.c_str(), s.ours_ms, s.floor_ms,
                s.floor_ms > 0 ? s.ours_ms / s.floor_ms : 0.0);
  engine.restore_current();
  return 0;
}
