/*
 * Builds the depth-only program from the deformation block and two mains, each given the shader
 * header for the bit depth. The vertex main outputs a scaled eye depth, and the fragment main
 * writes it as grey.
 */
#include "engine/depth_only_program.h"

#include "engine/deformation_glsl.h"
#include "engine/shader_header.h"

namespace tolvek {
namespace {

// Eye z is negative in front of the camera, so a point 20 units out with FocusDistance 10 gets
// EyeZ 1.0, and a point at the focus gets 0.5.
const char* const kVertexMain = R"(
uniform mat4 ViewTransform;
uniform float FocusDistance;
varying float EyeZ;

void main()
{
    DeformationOutput dfo = Deform(gl_Vertex, gl_Normal,
                                   gl_MultiTexCoord1.xyz,
                                   gl_MultiTexCoord2.xyz, ViewTransform);
    vec4 eye_position = vec4(dfo.deformed_world_pos.xyz, 1.0) * ViewTransform;
    EyeZ = -0.5 * eye_position.z / FocusDistance;
    gl_Position = gl_ProjectionMatrix * eye_position;
}
)";

const char* const kFragment = R"(
varying float EyeZ;

void main()
{
    gl_FragColor = OUTPUT_SWIZZLE_SCALE(vec4(EyeZ, EyeZ, EyeZ, 1.0));
}
)";

}  // namespace

DepthOnlyProgram::DepthOnlyProgram(int bit_depth)
    : TexturingProgram(prepend_shader_header(get_deformation_glsl() + kVertexMain, bit_depth),
                       prepend_shader_header(kFragment, bit_depth)) {}

}  // namespace tolvek
