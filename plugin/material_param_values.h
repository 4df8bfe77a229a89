#pragma once
// The "Material Properties" slider values, read from the host's parameters.

#include "sdk/pf_params.h"

namespace tolvek {

// Fractions 0 to 1 except the shininess, which stays as the user set it.
struct MaterialParams {
  double ambient;
  double diffuse;
  double specular;
  double shininess;
  double metal;
  double opacity;
};

// Reads ambient, diffuse, specular, shininess, metal and opacity from the
// float sliders at `first` and the five indices after it.
MaterialParams read_material_params(PF_ParamDef* const params[], int first);

}  // namespace tolvek
