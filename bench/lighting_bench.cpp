// The lighting pass on a full-HD layer over a 20 × 20-patch grid at the
// default tessellation, lit by 1, 4 and 16 lights of which up to two cast
// shadows: the shadow maps and the lit draw, against the raster floor of the
// same triangles drawn once with a trivial program into a target of the same
// size, both measured in the same run.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "case_timing.h"
#include "core/abort.h"
#include "engine/deformation_collection.h"
#include "engine/gl_engine.h"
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

using tolvek::bench::kHeight;
using tolvek::bench::kWidth;

// Side of the control-point lattice in patches; with kSubdivisions it fixes the triangle count
// that both the lit draw and the raster floor draw.
constexpr int kPatches = 20;
constexpr int kSubdivisions = 40;  // the default tessellation
// Each count registers one light case and one floor case; a smoke run keeps only the first entry,
// 1.
constexpr int kLightCounts[] = {1, 4, 16};
// Shadow casters asked of BenchLights; the shadow_sources counter reports min(count, 2), so 1
// light gives 1 source and 4 or 16 lights give 2.
constexpr int kShadowCasters = 2;

// Points at the GlEngine on main's stack, set before the scene is built and the cases run, so it
// is valid only inside main.
tolvek::GlEngine* engine = nullptr;
// Keyed "light/N" and "floor/N"; main's comparisons look cases up by these exact strings.
std::map<std::string, tolvek::bench::CaseTimes> times;

// A gently bent grid, so that the shadows fall on relief.
struct Scene {
  std::shared_ptr<tolvek::ITextureObject> layer;
  std::shared_ptr<tolvek::SceneGraph> graph;
  std::shared_ptr<tolvek::AECameraAdaptor> camera;
  // Written by the tessellator through its out-parameter, then reported as the triangles counter
  // by both cases.
  int triangles = 0;
};

// Builds the scene once, before any case runs. The accessor is handed pixels.data(), so main keeps
// the vector in scope for as long as the scene is.
Scene make_scene(std::vector<unsigned char>& pixels) {
  Scene scene;
  pixels = tolvek::bench::make_test_bytes();
  // Row pitch 4 * kWidth bytes: four 8-bit channels per pixel, rows packed without padding.
  auto view = std::make_shared<tolvek::HostBuffer2dArrayAccessor<unsigned char>>(
      pixels.data(), kWidth, kHeight, 4 * kWidth, tolvek::kFourChannels);
  scene.layer = engine->upload_texture(view, GL_TEXTURE0, 2, 1, 0);

  ControlPointGrid grid;
  grid.init_lattice(kPatches, kPatches);
  // Lifts each cell by 0.05 * sin(0.7 i): cell 0 stays flat, cell 2 rises by about 0.049.
  for (int i = 0; i < grid.get_cell_count(); ++i)
    grid.get_cell(i).handles[kCpPosition].z = 0.05f * static_cast<float>(std::sin(0.7 * i));
  // The knots and the tessellator below are given the same subdivision count.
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
  // No texture is passed in the slot where the tessellation bench passes its height map, so the
  // mesh follows only the bent surface; triangles and completed are out-parameters.
  std::shared_ptr<tolvek::PBO> vertices =
      tessellator.compute(*engine, abort, nullptr, *surface, displacement, false, 8, 0.01f, false,
                          scene.triangles, completed);
  std::vector<Point3d> bounds;
  // Sampled with the same default displacement as the mesh, so the node's bounds cover the
  // triangles it draws.
  knots.sample_bounding_points(displacement, bounds);

  scene.camera = tolvek::bench::make_default_camera();
  auto node = std::make_shared<tolvek::GeneratorInstancingNode>(
      std::make_shared<tolvek::bench::OneInstance>(), tolvek::bench::make_unmoved_model());
  node->add_child(make_triangle_mesh_node(vertices, scene.triangles, bounds));
  scene.graph = std::make_shared<tolvek::SceneGraph>();
  scene.graph->add_pass(tolvek::RenderPass(
      tolvek::TextureSet(scene.layer, nullptr, nullptr, 0.0f, 0, engine->get_isotropic_sampler()),
      node));
  // Waits for the construction work so it does not spill into the first timed run.
  glFinish();
  return scene;
}

Scene* scene = nullptr;
std::shared_ptr<tolvek::PhongShader> phong;

// Every iteration rebuilds the shadow sources and shadow maps and then runs the lighting pass, so
// the measured time covers both parts.
void light(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  tolvek::bench::BenchLights lights(count, kShadowCasters);
  tolvek::NoDeformation deformation;
  const MaterialShadingSettings shading(0.5f, false);
  const DisplacementSettings displacement;
  tolvek::bench::time_runs(state, times["light/" + std::to_string(count)], [&] {
    set_material(Material());
    // Built inside the timed lambda, so rendering the shadow maps is counted in every run, not
    // just the first.
    tolvek::ShadowCasterParamsCollection sources(*scene->graph, lights);
    tolvek::ShadowCasterCollection shadows(*scene->graph, *engine->get_depth_only_program(0),
                                           sources, deformation, engine->get_shadow_map_array());
    // Acquired per run and dropped when the lambda returns, so the acquire and the release are
    // both timed.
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
    // With manual time, only this wait makes the GPU work part of the measured interval.
    glFinish();
  });
  state.counters["triangles"] = scene->triangles;
  state.counters["shadow_sources"] = std::min(count, kShadowCasters);
}

// Same graph, camera and target size with a trivial program and no shadow maps; the light count
// only names the case and does not change the drawing.
void raster_floor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::unique_ptr<tolvek::GLSLProgram> program = tolvek::bench::make_trivial_program();
  tolvek::bench::time_runs(state, times["floor/" + std::to_string(count)], [&] {
    std::shared_ptr<tolvek::RenderBuffer> target =
        engine->acquire_render_buffer(kWidth, kHeight, 0, 0);
    program->bind();
    scene->graph->draw(*program, *scene->camera);
    // Unbinds the program so the next case starts from program 0.
    glUseProgram(0);
    glFinish();
  });
  state.counters["triangles"] = scene->triangles;
}

}  // namespace

// The order matters: flags, then a current GL context, then the scene, registration, the runs and
// the summary; GL objects are released inside the block before the context is restored.
int main(int argc, char** argv) {
  // A smoke run lights with one light only.
  const std::vector<int> light_counts(std::begin(kLightCounts),
                                      tolvek::bench::is_smoke_run(argc, argv)
                                          ? std::begin(kLightCounts) + 1
                                          : std::end(kLightCounts));
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  tolvek::GlEngine gl_engine;
  gl_engine.make_current();
  engine = &gl_engine;
  {
    std::vector<unsigned char> pixels;
    // Lives only in this block; the global pointer is cleared before the block ends.
    Scene built = make_scene(pixels);
    scene = &built;
    // Made once, after the context is current, and shared by every light case.
    phong = tolvek::make_phong_shader(0, false, false, 0);
    std::vector<tolvek::bench::Comparison> comparisons;
    for (int lights : light_counts) {
      const std::string n = std::to_string(lights);
      benchmark::RegisterBenchmark(("light/" + n).c_str(), light)
          ->Arg(lights)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("floor/" + n).c_str(), raster_floor)
          ->Arg(lights)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      // Pairs the lit case with its floor of the same light count under the label light-N.
      comparisons.push_back({"light-" + n, "light/" + n, "floor/" + n});
    }
    benchmark::RunSpecifiedBenchmarks();
    tolvek::bench::print_summary(times, comparisons);
    // Released while the context is still current, before restore_current.
    phong.reset();
    scene = nullptr;
  }
  gl_engine.restore_current();
  benchmark::Shutdown();
  return 0;
}
