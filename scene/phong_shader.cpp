/*
 * Turns a variant into a lighting program. choose_phong_pieces picks the GLSL pieces from
 * displacement, projection and shader type. The PhongShader constructor hands those pieces to the
 * source makers and appends the fragment main. name describes a variant in the same terms.
 */
#include "scene/phong_shader.h"

#include "engine/displacement_glsl.h"

namespace tolvek {
namespace {

constexpr int kWhiteShaderType = 1;

const char* const kBitDepthNames[] = {"8bit", "16bit", "float"};

}  // namespace

std::string PhongVariant::name() const {
  // A bit depth outside 0..2 reads "depth?"; bit depth 2, displaced, not projective, shader type 3
  // gives "float-displaced-textured-culled".
  std::string text = bit_depth >= 0 && bit_depth < 3 ? kBitDepthNames[bit_depth] : "depth?";
  text += displacement ? "-displaced" : "-flat";
  if (projective) text += "-projective";
  // Projective variants are always named textured, since choose_phong_pieces ignores the shader
  // type for them.
  text += !projective && shader_type == kWhiteShaderType ? "-white" : "-textured";
  if (shader_type == 3) text += "-culled";
  return text;
}

// The fragment text is the assembled pieces followed by main.
PhongShader::PhongShader(int bit_depth, const GlslPiece& transform_tex_coord,
                         const GlslPiece& texfetch, const GlslPiece& flip_normal,
                         const GlslPiece& update_fragment_normal,
                         const GlslPiece& get_diffuse_color, const GlslPiece& update_alpha)
    : TexturingProgram(
          make_phong_vertex_source(bit_depth, transform_tex_coord, texfetch),
          make_phong_fragment_source(bit_depth, texfetch, flip_normal, update_fragment_normal,
                                     get_diffuse_color, update_alpha) +
              make_phong_fragment_main()) {}

PhongPieceSet choose_phong_pieces(bool displacement, bool projective, int shader_type) {
  PhongPieceSet pieces;
  // Displacement decides the normal and alpha pieces whatever the projection.
  pieces.update_fragment_normal = displacement ? make_update_fragment_normal_source()
                                               : make_update_fragment_normal_passthrough_source();
  pieces.update_alpha =
      displacement ? make_update_alpha_source() : make_update_alpha_passthrough_source();
  // Projective variants keep normals unflipped and always use the textured diffuse colour.
  if (projective) {
    pieces.transform_tex_coord = PhongPieces::projective_transform_tex_coord();
    pieces.texfetch = PhongPieces::projective_texfetch();
    pieces.flip_normal = PhongPieces::plain_flip_normal();
    pieces.get_diffuse_color = PhongPieces::textured_diffuse_color();
  } else {
    pieces.transform_tex_coord = PhongPieces::plain_transform_tex_coord();
    pieces.texfetch = PhongPieces::plain_texfetch();
    pieces.flip_normal = PhongPieces::two_sided_flip_normal();
    pieces.get_diffuse_color = shader_type == kWhiteShaderType
                                   ? PhongPieces::white_diffuse_color()
                                   : PhongPieces::textured_diffuse_color();
  }
  return pieces;
}

std::shared_ptr<PhongShader> make_phong_shader(int bit_depth, bool displacement, bool projective,
                                               int shader_type) {
  // Every piece is filled, so the source makers' defaults are never reached through this path.
  const PhongPieceSet p = choose_phong_pieces(displacement, projective, shader_type);
  return std::make_shared<PhongShader>(bit_depth, p.transform_tex_coord, p.texfetch, p.flip_normal,
                                       p.update_fragment_normal, p.get_diffuse_color,
                                       p.update_alpha);
}

// Forwards the variant's four fields unchanged.
std::shared_ptr<PhongShader> make_phong_shader(const PhongVariant& variant) {
  return make_phong_shader(variant.bit_depth, variant.displacement, variant.projective,
                           variant.shader_type);
}

}  // namespace tolvek
