/*
 * Turns one host Light snapshot into the renderers' terms. It maps the host type, flips the view's
 * z, and takes the position from layer_to_world's translation elements. It halves the cone angle
 * for the outer cone and narrows the inner cone by the feather percentage. It scales the colour by
 * the intensity percent and routes that colour to ambient or diffuse by type.
 */
#include "plugin/ae_light_adaptor.h"

#include <algorithm>
#include <initializer_list>

namespace tolvek {
namespace {

std::int32_t light_type(std::int32_t host_type) {
  switch (host_type) {
    case AEGP_LightType_PARALLEL:
      return kDirectionalLight;
    case AEGP_LightType_SPOT:
      return kSpotLight;
    case AEGP_LightType_AMBIENT:
      return kAmbientLight;
  }
  // Any other host type, point included, becomes a point light.
  return kPointLight;
}

// The host's light looks along its +z, the renderers' along -z.
Matrix4d light_view(const Light& light) {
  Matrix4d view = light.world_to_layer;
  for (int element : {2, 6, 10, 14}) view.m[element] = -view.m[element];
  return view;
}

}  // namespace

AELightAdaptor::AELightAdaptor(const Light& light)
    : type_(light_type(light.type)),
      view_(light_view(light)),
      position_{static_cast<float>(light.layer_to_world.m[12]),
                static_cast<float>(light.layer_to_world.m[13]),
                static_cast<float>(light.layer_to_world.m[14]), 1.0f},
      outer_cone_angle_(light.cone_angle * 0.5),
      inner_cone_angle_((100.0 - light.cone_feather) * light.cone_angle / 100.0 * 0.5),
      shadow_density_(light.casts_shadows
                          ? static_cast<float>(std::clamp(light.shadow_darkness, 0.0, 1.0))
                          : 0.0f),
      shadow_diffusion_(light.shadow_diffusion) {
  view_.get_inverse(inverse_view_);

  // Example: an intensity of 150 gives k = 1.5, and the colour is not clamped afterwards.
  const float k = static_cast<float>(light.intensity / 100.0);
  // The host keeps alpha first.
  const LightVector colour = {static_cast<float>(light.color[1] * k),
                              static_cast<float>(light.color[2] * k),
                              static_cast<float>(light.color[3] * k), 1.0f};
  const LightVector none = {0.0f, 0.0f, 0.0f, 1.0f};
  specular_ = colour;
  // An ambient light lights every side alike and has no direction to be
  // diffuse along.
  diffuse_ = type_ == kAmbientLight ? none : colour;
  ambient_ = type_ == kAmbientLight ? colour : none;
}

}  // namespace tolvek
