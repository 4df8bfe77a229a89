#pragma once
// What the frame and lighting benchmarks set up alike: a full-HD layer of
// test pixels, the default camera, lights spread over the layer, one
// unmoved instance, and the trivial program the raster floor draws with.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/glsl_program.h"
#include "plugin/ae_camera_adaptor.h"
#include "scene/generator_instancing_params.h"
#include "scene/light_collection_interface.h"
#include "surface/modeling_transform.h"

namespace tolvek::bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class OneInstance : public IGeneratorInstancingParams {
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

class BenchLights : public ILightCollection {
 public:
  // The first `shadow_casters` are spot lights casting shadows; the rest
  // alternate parallel and point lights, spread over the layer.
  BenchLights(int count, int shadow_casters);
  std::uint64_t count_lights() const override { return lights_.size(); }
  const ILight& get_light(std::uint64_t index) const override { return *lights_[index]; }
  double get_min_grazing_angle() const override { return 0.0; }
  double get_min_light_distance() const override { return 10.0; }

 private:
  std::vector<std::shared_ptr<ILight>> lights_;
};

// Opaque pixels whose colour channels vary from one to the next.
std::vector<unsigned char> make_test_bytes();
std::vector<float> make_test_floats();

std::shared_ptr<AECameraAdaptor> make_default_camera();
ModelingTransform make_unmoved_model();

// The raster floor's program: the geometry placed as the renderers place
// it, every fragment white.
std::unique_ptr<GLSLProgram> make_trivial_program();

}  // namespace tolvek::bench
