/*
 * Reads one light layer's type, colour, intensity, cone, shadow settings and transform from the
 * host at a composition time, using suites that a LightSuites acquired once. Any host failure is
 * thrown out of the constructor, so no partly filled Light is ever returned.
 */
#include "plugin/light.h"

#include "plugin/host_matrix.h"

namespace tolvek {
namespace {

// Reads one stream at a composition time, with false asking for the value after expressions; the
// stream type the host reports is discarded, so each caller picks the union member that fits the
// stream it asked for.
AEGP_StreamVal stream_value(const LightSuites& suites, AEGP_LayerH layer, AEGP_LayerStream stream,
                            const A_Time& time) {
  AEGP_StreamVal value{};
  AEGP_StreamType type = AEGP_StreamType_NO_DATA;
  throw_on_host_error(suites.stream->AEGP_GetLayerStreamValue(
      layer, stream, AEGP_LTimeMode_CompTime, &time, false, &value, &type));
  return value;
}

}  // namespace

LightSuites::LightSuites(const PF_InData* in_data)
    : light(in_data, kAEGPLightSuite, kAEGPLightSuiteVersion2),
      stream(in_data, kAEGPStreamSuite, kAEGPStreamSuiteVersion7),
      layer(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion5) {}

Light::Light() {
  layer_to_world.set_identity();
  world_to_layer.set_identity();
}

Light::Light(const LightSuites& suites, AEGP_LayerH layer, const A_Time& time) {
  AEGP_LightType host_type = AEGP_LightType_PARALLEL;
  throw_on_host_error(suites.light->AEGP_GetLightType(layer, &host_type));
  type = host_type;

  const AEGP_ColorVal c = stream_value(suites, layer, AEGP_LayerStream_COLOR, time).color;
  // The host's colour is reordered to put alpha first, which matches the order of the color field.
  color = {c.alpha, c.red, c.green, c.blue};
  intensity = stream_value(suites, layer, AEGP_LayerStream_INTENSITY, time).one_d;
  // Any value but 0 switches shadows on, a NaN among them.
  casts_shadows = !(stream_value(suites, layer, AEGP_LayerStream_CASTS_SHADOWS, time).one_d == 0.0);
  cone_angle = stream_value(suites, layer, AEGP_LayerStream_CONE_ANGLE, time).one_d;
  cone_feather = stream_value(suites, layer, AEGP_LayerStream_CONE_FEATHER, time).one_d;

  A_Matrix4 matrix{};
  throw_on_host_error(suites.layer->AEGP_GetLayerToWorldXform(layer, &time, &matrix));
  layer_to_world = to_matrix4d(matrix);

  // The host gives a percentage, so a darkness of 80 becomes 0.8.
  shadow_darkness =
      stream_value(suites, layer, AEGP_LayerStream_SHADOW_DARKNESS, time).one_d * 0.01;
  shadow_diffusion = stream_value(suites, layer, AEGP_LayerStream_SHADOW_DIFFUSION, time).one_d;
  // The inverse is computed only after layer_to_world is filled in, so world_to_layer is derived
  // from the final transform.
  layer_to_world.get_inverse(world_to_layer);
}

}  // namespace tolvek
