#include "scene/phong_shader.h"

#include "engine/displacement_glsl.h"

namespace tolvek {
namespace {

constexpr int kWhiteShaderType = 1;

const char* const kBitDepthNames[] = {"8bit", "16bit", "float"};

}  // namespace

std::string PhongVariant::name() const {
  std::string text = bit_depth >= 0 && bit_depth < 3 ? kBitDepthNames[bit_depth] : "depth?";
  text += displacement ? "-displaced" : "-flat";
  if (projective) text += "-projective";
  text += !projective && shader_type == kWhiteShaderType ? "-white" : "-textured";
  if (shader_type == 3) text += "-culled";
  return text;
}

PhongShader::PhongShader(int bit_depth, const GlslPiece& transform_tex_coord,
                         const GlslPiece& texfetch, const GlslPiece& flip_normal,
                         const GlslPiece& update_fragment_normal,
                         const GlslPiece& get_diffuse_color, const GlslPiece& update_alpha)
    : TexturingProgram(
          make_phong_vertex_source(bit_depth, transform_tex_coord, texfetch),
          make_phong_fragment_source(bit_depth, texfetch, flip_normal, update_fragment_normal,
                                     get_diffuse_color, update_alpha) +
              make_phong_fragment_main()) {}

std::shared_ptr<PhongShader> make_phong_shader(int bit_depth, bool displacement, bool projective,
                                               int shader_type) {
  const std::string update_fragment_normal = displacement
                                                 ? make_update_fragment_normal_source()
                                                 : make_update_fragment_normal_passthrough_source();
  const std::string update_alpha =
      displacement ? make_update_alpha_source() : make_update_alpha_passthrough_source();
  if (projective) {
    return std::make_shared<PhongShader>(bit_depth, PhongPieces::projective_transform_tex_coord(),
                                         PhongPieces::projective_texfetch(),
                                         PhongPieces::plain_flip_normal(), update_fragment_normal,
                                         PhongPieces::textured_diffuse_color(), update_alpha);
  }
  return std::make_shared<PhongShader>(
      bit_depth, PhongPieces::plain_transform_tex_coord(), PhongPieces::plain_texfetch(),
      PhongPieces::two_sided_flip_normal(), update_fragment_normal,
      shader_type == kWhiteShaderType ? PhongPieces::white_diffuse_color()
                                      : PhongPieces::textured_diffuse_color(),
      update_alpha);
}

std::shared_ptr<PhongShader> make_phong_shader(const PhongVariant& variant) {
  return make_phong_shader(variant.bit_depth, variant.displacement, variant.projective,
                           variant.shader_type);
}

}  // namespace tolvek
