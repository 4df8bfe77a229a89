#pragma once
// The material's share of the shading that the renderers take apart from the
// fixed-function material state.

struct MaterialShadingSettings {
  MaterialShadingSettings(float metal, bool disable_decal)
      : metal_coefficient(metal), disable_alpha_decal(disable_decal) {}

  // How much the surface tints its reflections, 0 to 1.
  float metal_coefficient;
  // Keep the layer's alpha out of the lit colour.
  bool disable_alpha_decal;
};
