/*
 * Describes a light that has only a white ambient term: black specular and diffuse colours, no
 * shadow, a 180-degree cone, and an identity view placed at the origin.
 */
#pragma once
// The white ambient light a composition without visible lights is lit by.
#include "scene/light_interface.h"

namespace tolvek {

class AmbientLight : public ILight {
 public:
  // The one identity matrix is returned as both the view matrix and its inverse, since the
  // identity is its own inverse.
  AmbientLight() { identity_.set_identity(); }

  std::int32_t get_type() const override { return kAmbientLight; }
  Matrix4d get_view_matrix() const override { return identity_; }
  Matrix4d get_inverse_view_matrix() const override { return identity_; }
  const LightVector& get_position() const override { return position_; }
  const LightVector& get_specular_color() const override { return black_; }
  const LightVector& get_diffuse_color() const override { return black_; }
  const LightVector& get_ambient_color() const override { return white_; }
  double get_outer_cone_angle() const override { return 180.0; }
  double get_inner_cone_angle() const override { return 180.0; }
  float get_shadow_density() const override { return 0.0f; }
  double get_shadow_diffusion() const override { return 0.0; }

 private:
  Matrix4d identity_;
  // The w of 1 marks a point rather than a direction.
  LightVector position_ = {0.0f, 0.0f, 0.0f, 1.0f};
  LightVector black_ = {0.0f, 0.0f, 0.0f, 0.0f};
  LightVector white_ = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace tolvek
