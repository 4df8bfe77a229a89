/*
 * Holds one adapted light's values, all computed once by the constructor from a Light snapshot.
 * The getters only return them, and the vector getters return references to members that live as
 * long as the adaptor.
 */
#pragma once
// One host light snapshot in the renderers' terms.
#include "plugin/light.h"
#include "scene/light_interface.h"

namespace tolvek {

class AELightAdaptor : public ILight {
 public:
  explicit AELightAdaptor(const Light& light);

  std::int32_t get_type() const override { return type_; }
  Matrix4d get_view_matrix() const override { return view_; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view_; }
  // The fourth component is 1, so the position is a point rather than a direction.
  const LightVector& get_position() const override { return position_; }
  const LightVector& get_specular_color() const override { return specular_; }
  const LightVector& get_diffuse_color() const override { return diffuse_; }
  const LightVector& get_ambient_color() const override { return ambient_; }
  // Both cone angles are halves, in the units of the host's cone angle.
  double get_outer_cone_angle() const override { return outer_cone_angle_; }
  double get_inner_cone_angle() const override { return inner_cone_angle_; }
  // Density is 0 for lights without shadows.
  float get_shadow_density() const override { return shadow_density_; }
  double get_shadow_diffusion() const override { return shadow_diffusion_; }

 private:
  std::int32_t type_;
  Matrix4d view_;
  Matrix4d inverse_view_;
  LightVector position_;
  LightVector specular_;
  LightVector diffuse_;
  LightVector ambient_;
  double outer_cone_angle_;
  double inner_cone_angle_;
  float shadow_density_;
  double shadow_diffusion_;
};

}  // namespace tolvek
