#include "plugin/ae_material_adaptor.h"

namespace tolvek {
namespace {

// The grey level in every colour channel, the opacity in alpha.
MaterialColor grey(double level, double opacity) {
  const auto value = static_cast<float>(level);
  return {value, value, value, static_cast<float>(opacity)};
}

}  // namespace

AEMaterialAdaptor::AEMaterialAdaptor(const MaterialParams& params)
    : ambient_(grey(params.ambient, params.opacity)),
      diffuse_(grey(params.diffuse, params.opacity)),
      specular_(grey(params.specular, params.opacity)),
      // A shininess of exactly 0 would turn every lit surface into a flat
      // highlight.
      shininess_(static_cast<float>(params.shininess) + 0.001f),
      metal_coefficient_(static_cast<float>(params.metal)) {}

}  // namespace tolvek
