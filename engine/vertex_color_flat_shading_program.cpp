/*
 * Builds an unlit program that draws each fragment in its interpolated vertex colour, both stages
 * prefixed by the shader header for the given bit depth.
 */
#include "engine/vertex_color_flat_shading_program.h"

#include "engine/shader_header.h"

namespace tolvek {
namespace {

const char* const kVertex = R"(
uniform mat4 ViewTransform;

void main()
{
    gl_FrontColor = gl_Color;
    vec4 world_pos = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * (world_pos * ViewTransform);
}
)";

const char* const kFragment = R"(
void main()
{
    gl_FragColor = OUTPUT_SWIZZLE_SCALE(gl_Color);
}
)";

}  // namespace

std::string make_flat_shading_vertex_source(int bit_depth) {
  return prepend_shader_header(kVertex, bit_depth);
}

// Unlike the program's sources this carries no header and no main; it only defines shade_fragment.
std::string make_vertex_color_shade_fragment_source() {
  return R"(
vec4 shade_fragment()
{
    return gl_Color;
}
)";
}

VertexColorFlatShadingProgram::VertexColorFlatShadingProgram(int bit_depth)
    : GLSLProgram(make_flat_shading_vertex_source(bit_depth),
                  prepend_shader_header(kFragment, bit_depth)) {}

}  // namespace tolvek
