#pragma once
// One light as the renderers take it. The order of the operations binds
// every implementation.
#include <array>
#include <cstdint>

#include "surface/matrix4d.h"

namespace tolvek {

// Red, green, blue, alpha; or a position x, y, z, 1.
using LightVector = std::array<float, 4>;

enum LightType : std::int32_t {
  kPointLight = 0,
  kDirectionalLight = 1,
  kSpotLight = 2,
  kAmbientLight = 3,
};

class ILight {
 public:
  virtual ~ILight() = default;

  virtual std::int32_t get_type() const = 0;
  // World to light, with its third column negated.
  virtual Matrix4d get_view_matrix() const = 0;
  // Light to world; the lighting shader reads elements 8 to 10 as the spot
  // direction.
  virtual Matrix4d get_inverse_view_matrix() const = 0;
  // World position (x, y, z, 1).
  virtual const LightVector& get_position() const = 0;
  virtual const LightVector& get_specular_color() const = 0;
  virtual const LightVector& get_diffuse_color() const = 0;
  virtual const LightVector& get_ambient_color() const = 0;
  // Degrees: half the spot cone, and where the fall-off begins.
  virtual double get_outer_cone_angle() const = 0;
  virtual double get_inner_cone_angle() const = 0;
  // 0 to 1; above 0 the light casts shadows.
  virtual float get_shadow_density() const = 0;
  virtual double get_shadow_diffusion() const = 0;
};

}  // namespace tolvek
