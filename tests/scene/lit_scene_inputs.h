#pragma once
// Small stand-ins for the frame's lights and generator settings, so that the
// scene's tests state every input they depend on.

#include <memory>
#include <vector>

#include "scene/generator_instancing_params.h"
#include "scene/light_collection_interface.h"
#include "surface/random_number_generator.h"

namespace tolvek::test {

// Defaults are a point light at the origin with black colours, 180° cones and no shadow; tests
// change only the fields they need.
class TestLight : public ILight {
 public:
  std::int32_t get_type() const override { return type; }
  Matrix4d get_view_matrix() const override { return view; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view; }
  const LightVector& get_position() const override { return position; }
  const LightVector& get_specular_color() const override { return specular; }
  const LightVector& get_diffuse_color() const override { return diffuse; }
  const LightVector& get_ambient_color() const override { return ambient; }
  double get_outer_cone_angle() const override { return outer_cone; }
  double get_inner_cone_angle() const override { return inner_cone; }
  float get_shadow_density() const override { return shadow_density; }
  double get_shadow_diffusion() const override { return shadow_diffusion; }

  std::int32_t type = kPointLight;
  Matrix4d view;
  Matrix4d inverse_view;
  LightVector position = {0.0f, 0.0f, 0.0f, 1.0f};
  LightVector specular = {0.0f, 0.0f, 0.0f, 1.0f};
  LightVector diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  LightVector ambient = {0.0f, 0.0f, 0.0f, 1.0f};
  double outer_cone = 180.0;
  double inner_cone = 180.0;
  float shadow_density = 0.0f;
  double shadow_diffusion = 0.0;
};

// A light layer at `position` with no rotation, as the host places one: it
// shines along +z, so the direction towards it is −z.
inline std::shared_ptr<TestLight> light_at(std::int32_t type, double x, double y, double z) {
  auto light = std::make_shared<TestLight>();
  light->type = type;
  light->position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f};
  light->view.set_identity();
  // The view is the flip of z times a translation by minus the position, stored column-major. For
  // a light at (5, 7, −500), the light's own position maps to (0, 0, 0): the z row gives −(−500) +
  // (−500) = 0.
  light->view.m[10] = -1.0;
  light->view.m[12] = -x;
  light->view.m[13] = -y;
  light->view.m[14] = z;
  light->inverse_view.set_identity();
  // Column 2 (m[8..10]) becomes (0, 0, −1), which the tests read as the direction towards the
  // light.
  light->inverse_view.m[10] = -1.0;
  light->inverse_view.m[12] = x;
  light->inverse_view.m[13] = y;
  light->inverse_view.m[14] = z;
  return light;
}

inline std::shared_ptr<TestLight> ambient_light(float intensity) {
  auto light = light_at(kAmbientLight, 0.0, 0.0, 0.0);
  light->ambient = {intensity, intensity, intensity, 1.0f};
  return light;
}

inline std::shared_ptr<TestLight> lamp(std::int32_t type, double x, double y, double z,
                                       float intensity) {
  auto light = light_at(type, x, y, z);
  light->diffuse = {intensity, intensity, intensity, 1.0f};
  // Specular is set equal to diffuse; the tests' materials have black specular, so no highlight
  // shows.
  light->specular = light->diffuse;
  return light;
}

class TestLights : public ILightCollection {
 public:
  std::uint64_t count_lights() const override { return lights.size(); }
  // at() throws std::out_of_range on an index past the end rather than reading beyond it.
  const ILight& get_light(std::uint64_t index) const override { return *lights.at(index); }
  double get_min_grazing_angle() const override { return min_grazing_angle; }
  double get_min_light_distance() const override { return min_light_distance; }

  std::vector<std::shared_ptr<TestLight>> lights;
  double min_grazing_angle = 0.0;
  double min_light_distance = 1.0;
};

inline std::shared_ptr<TestLights> lights_of(std::vector<std::shared_ptr<TestLight>> lights) {
  auto collection = std::make_shared<TestLights>();
  collection->lights = std::move(lights);
  return collection;
}

// One instance, the master alone, unless a test asks for more.
class TestInstancing : public IGeneratorInstancingParams {
 public:
  std::int32_t count_instances() const override { return count; }
  std::int32_t get_distribution_mode() const override { return mode; }
  RandomizedVector3 get_offset_distribution() const override { return offset; }
  Point3d get_spiral_rotation() const override { return spiral; }
  RandomizedVector3 get_rotation_distribution() const override { return rotation; }
  Point3d get_uniform_scale() const override { return uniform_scale; }
  RandomizedVector3 get_scale_distribution() const override { return scale; }
  double get_opacity_step() const override { return opacity_step; }

  // The copies test raises these to four instances in mode 2, with a 16-pixel offset base.
  std::int32_t count = 1;
  std::int32_t mode = 0;
  RandomizedVector3 offset;
  Point3d spiral;
  RandomizedVector3 rotation;
  Point3d uniform_scale = {1.0, 1.0, 1.0};
  RandomizedVector3 scale{{1.0, 1.0, 1.0}, nullptr, 0.0};
  double opacity_step = 0.0;
};

}  // namespace tolvek::test
