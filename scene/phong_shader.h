#pragma once
// The lighting program: per-fragment Phong shading for up to 16 lights of
// four kinds, each darkened by its shadow sources, with the layer as a decal,
// optional sphere- or cube-map reflection, normals bent by the height map,
// and premultiplied output.

#include <memory>
#include <string>

#include "engine/texturing_program.h"
#include "scene/phong_shader_sources.h"

namespace tolvek {

// The settings that choose the program's pieces.
struct PhongVariant {
  // 0 8-bit, 1 16-bit, 2 float.
  int bit_depth = 0;
  // A height map bends the normals and may scale the alpha.
  bool displacement = false;
  // The decal through the texture matrix; never on the frame's road.
  bool projective = false;
  // 1 white diffuse; 0, 2 and 3 textured (3 also culls back faces).
  int shader_type = 0;

  // Such as "float-displaced-textured" or "8bit-flat-projective-white": a
  // readable name for logs and test cases.
  std::string name() const;
};

class PhongShader : public TexturingProgram {
 public:
  PhongShader(int bit_depth, const GlslPiece& transform_tex_coord, const GlslPiece& texfetch,
              const GlslPiece& flip_normal, const GlslPiece& update_fragment_normal,
              const GlslPiece& get_diffuse_color, const GlslPiece& update_alpha);
};

// The pieces a variant's program is assembled from; the peeling programs
// shade with the same ones.
struct PhongPieceSet {
  GlslPiece transform_tex_coord;
  GlslPiece texfetch;
  GlslPiece flip_normal;
  GlslPiece update_fragment_normal;
  GlslPiece get_diffuse_color;
  GlslPiece update_alpha;
};

PhongPieceSet choose_phong_pieces(bool displacement, bool projective, int shader_type);

std::shared_ptr<PhongShader> make_phong_shader(int bit_depth, bool displacement, bool projective,
                                               int shader_type);
std::shared_ptr<PhongShader> make_phong_shader(const PhongVariant& variant);

}  // namespace tolvek
