#pragma once
// The one place the lighting program's GLSL is written. The texts are
// assembled from fixed pieces chosen by the program's variant; three
// placeholders in the fragment text are replaced before compiling.

#include <optional>
#include <string>

namespace tolvek {

using GlslPiece = std::optional<std::string>;

// The pieces a variant chooses between.
struct PhongPieces {
  static std::string plain_transform_tex_coord();
  static std::string projective_transform_tex_coord();
  static std::string plain_texfetch();
  static std::string projective_texfetch();
  static std::string plain_flip_normal();
  static std::string two_sided_flip_normal();
  static std::string textured_diffuse_color();
  static std::string white_diffuse_color();
};

int get_max_light_count();
int get_max_shadow_caster_count();

// The light, shadow and light-set uniforms, sized for 16 lights and 12
// shadow sources.
std::string make_light_uniform_declarations();

// Absent pieces take the plain (or textured) defaults.
std::string make_phong_vertex_source(int bit_depth, const GlslPiece& transform_tex_coord,
                                     const GlslPiece& texfetch);
std::string make_phong_fragment_source(int bit_depth, const GlslPiece& texfetch,
                                       const GlslPiece& flip_normal,
                                       const GlslPiece& update_fragment_normal,
                                       const GlslPiece& get_diffuse_color,
                                       const GlslPiece& update_alpha);
// Calls shade_fragment and writes the colour premultiplied.
std::string make_phong_fragment_main();

}  // namespace tolvek
