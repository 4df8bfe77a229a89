// The lighting pass on a full-HD layer over a 20 × 20-patch grid at the
// default tessellation, lit by 1, 4 and 16 lights of which up to two cast
// shadows: the shadow maps and the lit draw, against the raster floor of the
// same triangles drawn once with a trivial program into a target of the same
// size, both measured in the same run.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_timing.h"
#include "core/abort.h"
#include "engine/deformation_collection.h"
#include "engine/gl_engine.h"
#include "engine/glsl_program.h"
#include "plugin/ae_camera_adaptor.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/generator_instancing_node.h"
#include "scene/knots_textures.h"
#include "scene/lighting_pass.h"
#include "scene/material.h"
#include "scene/phong_shader.h"
#include "scene/set_material.h"
#include "scene/shadow_sources.h"
#include "scene/tessellation_programs.h"
#include "scene/triangle_mesh_node.h"
#include "surface/control_point_grid.h"
#include "surface/host_buffer_2d_array_accessor.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPatches = 20;
constexpr int kSubdivisions = 40;  // the default tessellation
constexpr int kLightCounts[] = {1, 4, 16};
constexpr int kShadowCasters = 2;

tolvek::GlEngine* engine = nullptr;
std::map<std::string, tolvek::bench::CaseTimes> times;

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
    // Unrotated, shining along +z.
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
  // Spot lights first, the shadow casters among them; then parallel and
  // point lights in turn, spread over the layer.
  explicit BenchLights(int count) {
    for (int i = 0; i < count; ++i) {
      const double x = kWidth * (0.2 + 0.6 * ((i * 7) % 16) / 15.0);
      const double y = kHeight * (0.2 + 0.6 * ((i * 5) % 16) / 15.0);
      const std::int32_t type = i < kShadowCasters ? tolvek::kSpotLight
                                : i % 2 == 0       ? tolvek::kDirectionalLight
                                                   : tolvek::kPointLight;
      lights_.push_back(std::make_shared<BenchLight>(type, x, y, -1500.0, i < kShadowCasters));
    }
  }
  std::uint64_t count_lights() const override { return lights_.size(); }
  const tolvek::ILight& get_light(std::uint64_t index) const override { return *lights_[index]; }
  double get_min_grazing_angle() const override { return 0.0; }
  double get_min_light_distance() const override { return 10.0; }

 private:
  std::vector<std::shared_ptr<BenchLight>> lights_;
};

// A gently bent grid, so that the shadows fall on relief.
struct Scene {
  std::shared_ptr<tolvek::ITextureObject> layer;
  std::shared_ptr<tolvek::SceneGraph> graph;
  std::shared_ptr<tolvek::AECameraAdaptor> camera;
  int triangles = 0;
};

Scene make_scene(std::vector<unsigned char>& pixels) {
  Scene scene;
  pixels.resize(4 * static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<unsigned char>(i % 4 == 0 ? 255 : (i * 37) % 251);
  auto view = std::make_shared<tolvek::HostBuffer2dArrayAccessor<unsigned char>>(
      pixels.data(), kWidth, kHeight, 4 * kWidth, tolvek::kFourChannels);
  scene.layer = engine->upload_texture(view, GL_TEXTURE0, 2, 1, 0);

  ControlPointGrid grid;
  grid.init_lattice(kPatches, kPatches);
  for (int i = 0; i < grid.get_cell_count(); ++i)
    grid.get_cell(i).handles[kCpPosition].z = 0.05f * static_cast<float>(std::sin(0.7 * i));
  tolvek::OndrafelMeshKnots knots(grid, kSubdivisions);
  knots.scale_to_layer(kWidth, kHeight);
  tolvek::NeverAbort abort;
  auto programs = std::make_shared<tolvek::TessellationPrograms>(abort);
  std::shared_ptr<tolvek::ComputeNURBSMeshGPU> nurbs = tolvek::make_nurbs_evaluator(*engine, knots);
  std::shared_ptr<tolvek::RenderTarget> surface =
      nurbs->compute(*engine, *tolvek::upload_control_net(*engine, knots));
  tolvek::ComputeTriangleMeshGPU tessellator(*engine, programs, kSubdivisions);
  const DisplacementSettings displacement;
  int completed = 0;
  std::shared_ptr<tolvek::PBO> vertices =
      tessellator.compute(*engine, abort, nullptr, *surface, displacement, false, 8, 0.01f, false,
                          scene.triangles, completed);
  std::vector<Point3d> bounds;
  knots.sample_bounding_points(displacement, bounds);

  tolvek::AECameraWrapper wrapper;
  wrapper.comp_width = kWidth;
  wrapper.comp_height = kHeight;
  wrapper.render_size = {kWidth, kHeight};
  wrapper.use_default_camera();
  scene.camera = std::make_shared<tolvek::AECameraAdaptor>(wrapper);
  Matrix4d identity;
  identity.set_identity();
  const tolvek::ModelingTransform model({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
                                        {0, 0}, {0, 0}, identity, identity, {kWidth, kHeight},
                                        {kWidth, kHeight});
  auto node =
      std::make_shared<tolvek::GeneratorInstancingNode>(std::make_shared<OneInstance>(), model);
  node->add_child(make_triangle_mesh_node(vertices, scene.triangles, bounds));
  scene.graph = std::make_shared<tolvek::SceneGraph>();
  scene.graph->add_pass(
      tolvek::RenderPass(tolvek::TextureSet(scene.layer, nullptr, nullptr, 0.0f, 0), node));
  glFinish();
  return scene;
}

Scene* scene = nullptr;
std::shared_ptr<tolvek::PhongShader> phong;

void light(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchLights lights(count);
  tolvek::NoDeformation deformation;
  const MaterialShadingSettings shading(0.5f, false);
  const DisplacementSettings displacement;
  tolvek::bench::time_runs(state, times["light/" + std::to_string(count)], [&] {
    set_material(Material());
    tolvek::ShadowCasterParamsCollection sources(*scene->graph, lights);
    tolvek::ShadowCasterCollection shadows(*scene->graph, *engine->get_depth_only_program(0),
                                           sources, deformation, engine->get_shadow_map_array());
    std::shared_ptr<tolvek::RenderBuffer> target =
        engine->acquire_render_buffer(kWidth, kHeight, 0, 0);
    tolvek::run_lighting_pass(*phong, false,
                              {*scene->graph,
                               *scene->camera,
                               lights,
                               shadows,
                               0,
                               {0, 0},
                               shading,
                               deformation,
                               displacement},
                              *target);
    glFinish();
  });
  state.counters["triangles"] = scene->triangles;
  state.counters["shadow_sources"] = std::min(count, kShadowCasters);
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

void raster_floor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  tolvek::GLSLProgram program(kTrivialVertex, kWhite);
  tolvek::bench::time_runs(state, times["floor/" + std::to_string(count)], [&] {
    std::shared_ptr<tolvek::RenderBuffer> target =
        engine->acquire_render_buffer(kWidth, kHeight, 0, 0);
    program.bind();
    scene->graph->draw(program, *scene->camera);
    glUseProgram(0);
    glFinish();
  });
  state.counters["triangles"] = scene->triangles;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  tolvek::GlEngine gl_engine;
  gl_engine.make_current();
  engine = &gl_engine;
  {
    std::vector<unsigned char> pixels;
    Scene built = make_scene(pixels);
    scene = &built;
    phong = tolvek::make_phong_shader(0, false, false, 0);
    std::vector<tolvek::bench::Comparison> comparisons;
    for (int lights : kLightCounts) {
      const std::string n = std::to_string(lights);
      benchmark::RegisterBenchmark(("light/" + n).c_str(), light)
          ->Arg(lights)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("floor/" + n).c_str(), raster_floor)
          ->Arg(lights)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      comparisons.push_back({"light-" + n, "light/" + n, "floor/" + n});
    }
    benchmark::RunSpecifiedBenchmarks();
    tolvek::bench::print_summary(times, comparisons);
    phong.reset();
    scene = nullptr;
  }
  gl_engine.restore_current();
  benchmark::Shutdown();
  return 0;
}
