/*
 * Holds the material values the constructor computes once. The ambient, diffuse and specular
 * colours are greys that carry the opacity in alpha, and the shininess sits 0.001 above the slider
 * value.
 */
#pragma once
// The surface material of one frame, made from the material sliders.

#include "plugin/material_param_values.h"
#include "scene/material_interface.h"

namespace tolvek {

class AEMaterialAdaptor : public IMaterial {
 public:
  explicit AEMaterialAdaptor(const MaterialParams& params);

  const MaterialColor& get_ambient_color() const override { return ambient_; }
  const MaterialColor& get_diffuse_color() const override { return diffuse_; }
  const MaterialColor& get_specular_color() const override { return specular_; }
  // The shininess is never exactly the slider's 0.
  float get_shininess() const override { return shininess_; }
  float get_metal_coefficient() const override { return metal_coefficient_; }

 private:
  MaterialColor ambient_;
  MaterialColor diffuse_;
  MaterialColor specular_;
  float shininess_;
  float metal_coefficient_;
};

}  // namespace tolvek
