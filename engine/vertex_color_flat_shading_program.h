#pragma once

#include <string>

#include "engine/glsl_program.h"

namespace tolvek {

// Unlit vertex colours seen through "ViewTransform"; draws the wire box of
// the deformation region.
class VertexColorFlatShadingProgram : public GLSLProgram {
 public:
  explicit VertexColorFlatShadingProgram(int bit_depth);
};

std::string make_flat_shading_vertex_source(int bit_depth);

// "vec4 shade_fragment()" returning the vertex colour.
std::string make_vertex_color_shade_fragment_source();

}  // namespace tolvek
