/*
 * Binds the height map and three surface textures to units 0 to 3 and sets displacement, size,
 * level-of-detail and threshold values, skipping any uniform the program does not declare.
 */
#include "scene/tessellation_uniforms.h"

#include <string>

#include "engine/render_target.h"
#include "engine/texturing_program.h"

namespace tolvek {
namespace {

// Checking first lets every tessellation program share this routine whatever subset of uniforms it
// declares.
void set_float(TexturingProgram& program, const std::string& name, float value) {
  if (program.has_uniform(name)) program.get_uniform(name)->set_float(value);
}

void set_int(TexturingProgram& program, const std::string& name, int value) {
  if (program.has_uniform(name)) program.get_uniform(name)->set_int(value);
}

}  // namespace

void set_tessellation_uniforms(TexturingProgram& program, GLuint height_map,
                               const RenderTarget& surface,
                               const DisplacementSettings& displacement, float lod_bias,
                               int subdivisions, int height_map_width, int height_map_height) {
  const auto& textures = surface.get_textures();
  program.bind_texture(GL_TEXTURE_2D, "vheight_map", height_map, 0);
  // at() throws std::out_of_range when the surface target has fewer than three textures.
  program.bind_texture(GL_TEXTURE_2D, "f_nurbs", textures.at(0)->get_gl_name(), 1);
  program.bind_texture(GL_TEXTURE_2D, "dfds_nurbs", textures.at(1)->get_gl_name(), 2);
  program.bind_texture(GL_TEXTURE_2D, "dfdt_nurbs", textures.at(2)->get_gl_name(), 3);
  set_float(program, "disp_map_scale", displacement.scale);
  set_float(program, "disp_map_bias", displacement.bias);
  set_int(program, "disp_map_channel", displacement.channel);
  set_int(program, "disp_map_premultiply", displacement.premultiply ? 1 : 0);
  set_int(program, "disp_map_use_alpha_as_mask", displacement.use_alpha_as_mask ? 1 : 0);
  // Sent as floats because the shaders declare these as float and divide by them.
  set_float(program, "height_map_width", static_cast<float>(height_map_width));
  set_float(program, "height_map_height", static_cast<float>(height_map_height));
  set_float(program, "lod_bias", lod_bias);
  set_float(program, "alpha_clip_threshold", displacement.alpha_clip_level);
  set_float(program, "subdivisions", static_cast<float>(subdivisions));
}

}  // namespace tolvek
