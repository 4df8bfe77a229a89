/*
 * Turns a light collection and the frame's material, deformation and displacement settings into
 * shader uniforms. set_light_uniforms gathers each light's values into parallel per-attribute
 * arrays, uploads them, derives the grazing-angle scale and bias, and then lets the shadow
 * collection set its own uniforms. set_phong_uniforms calls it and adds the deformation, material,
 * height-map and displacement uniforms. Each setter is an _if_present call, so a program without a
 * given uniform is left as it is.
 */
#include "scene/light_uniforms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/deformation_uniforms.h"
#include "engine/program_uniforms.h"
#include "engine/texturing_program.h"
#include "scene/light_collection_interface.h"
#include "scene/material_shading_settings.h"
#include "scene/phong_shader_sources.h"
#include "scene/shadow_caster_collection.h"

namespace tolvek {
namespace {

// Cone and grazing angles arrive in degrees and are turned to radians before std::cos or std::sin.
constexpr double kRadiansPerDegree = M_PI / 180.0;

// Drops the fourth component: colours lose their alpha and positions lose their w of 1.
Float3 rgb_of(const LightVector& v) { return {v[0], v[1], v[2]}; }

// The shader takes cone limits as cosines, so they are converted once here; for example, a 30°
// outer cone gives about 0.866.
float cos_degrees(double degrees) {
  return static_cast<float>(std::cos(degrees * kRadiansPerDegree));
}

}  // namespace

void set_light_uniforms(TexturingProgram& program, const ILightCollection& lights,
                        const ShadowCasterCollection& shadows) {
  // Clamped to get_max_light_count(), so lights beyond it are dropped and ActiveLightCount never
  // exceeds the array length. With no lights, every array below is empty.
  const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(get_max_light_count()),
                                                  lights.count_lights());
  set_int_uniform_if_present(program, "ActiveLightCount", static_cast<int>(n));
  std::vector<float> types, densities, cos_outer, cos_inner;
  std::vector<Float3> ambient, diffuse, position, direction, specular;
  for (std::uint64_t i = 0; i < n; ++i) {
    const ILight& light = lights.get_light(i);
    // The type goes as a float so that it can share the float-array path; the shader receives 0 to
    // 3.
    types.push_back(static_cast<float>(light.get_type()));
    densities.push_back(light.get_shadow_density());
    cos_outer.push_back(cos_degrees(light.get_outer_cone_angle()));
    cos_inner.push_back(cos_degrees(light.get_inner_cone_angle()));
    ambient.push_back(rgb_of(light.get_ambient_color()));
    diffuse.push_back(rgb_of(light.get_diffuse_color()));
    position.push_back(rgb_of(light.get_position()));
    specular.push_back(rgb_of(light.get_specular_color()));
    // Elements 8 to 10 of the light-to-world matrix are the spot direction the shader reads; they
    // are taken for every light, whatever its type.
    const Matrix4d inverse_view = light.get_inverse_view_matrix();
    direction.push_back({static_cast<float>(inverse_view.m[8]),
                         static_cast<float>(inverse_view.m[9]),
                         static_cast<float>(inverse_view.m[10])});
  }
  set_float_array_if_present(program, "LightTypes", types);
  set_float_array_if_present(program, "LightShadowDensity", densities);
  set_float_array_if_present(program, "LightCosOuterCutOff", cos_outer);
  set_float_array_if_present(program, "LightCosInnerCutOff", cos_inner);
  set_vec3_array_if_present(program, "LightAmbient", ambient);
  set_vec3_array_if_present(program, "LightDiffuse", diffuse);
  set_vec3_array_if_present(program, "LightPosition", position);
  set_vec3_array_if_present(program, "LightSpotDirection", direction);
  set_vec3_array_if_present(program, "LightSpecularColor", specular);
  // N·L = sin θ maps to 0 and N·L = 1 stays 1: light flatter than the
  // minimum grazing angle gives no diffuse term.
  const double s = 1.0 / (1.0 - std::sin(lights.get_min_grazing_angle() * kRadiansPerDegree));
  // For a 30° minimum, sin is 0.5, so s = 2 and the bias is −1. N·L values of 0.5, 0.75 and 1 then
  // become 0, 0.5 and 1. A 0° minimum gives scale 1 and bias 0, which leaves N·L unchanged.
  set_vec2_if_present(program, "light_ndotl_scale_bias", static_cast<float>(s),
                      static_cast<float>(1.0 - s));
  // The shadow collection sets its uniforms on the same program, after the light arrays.
  shadows.apply(program);
}

void set_phong_uniforms(TexturingProgram& program, const ILightCollection& lights,
                        const ShadowCasterCollection& shadows,
                        const MaterialShadingSettings& shading,
                        const IDeformationCollection& deformation, TSize2D<int> height_map_size,
                        const DisplacementSettings& displacement) {
  // The lights come first, then deformation, then the material and displacement scalars.
  set_light_uniforms(program, lights, shadows);
  set_deformation_uniforms(deformation, program);
  set_float_uniform_if_present(program, "MetalCoefficient", shading.metal_coefficient);
  set_int_uniform_if_present(program, "DisableAlphaDecal", shading.disable_alpha_decal ? 1 : 0);
  // The height map's size in texels is sent as two floats.
  set_float_uniform_if_present(program, "height_map_width",
                               static_cast<float>(height_map_size.width));
  set_float_uniform_if_present(program, "height_map_height",
                               static_cast<float>(height_map_size.height));
  set_float_uniform_if_present(program, "disp_map_scale", displacement.scale);
  // The displacement bias is always zero here; only the scale comes from the settings.
  set_float_uniform_if_present(program, "disp_map_bias", 0.0f);
  set_int_uniform_if_present(program, "disp_map_channel", displacement.channel);
  // Booleans are sent as ints 0 or 1.
  set_int_uniform_if_present(program, "disp_map_premultiply", displacement.premultiply ? 1 : 0);
  set_int_uniform_if_present(program, "disp_map_use_alpha_as_mask",
                             displacement.use_alpha_as_mask ? 1 : 0);
  set_float_uniform_if_present(program, "lod_bias", displacement.lod_bias);
}

}  // namespace tolvek
