/*
 * Builds the GLSL text of the four dual depth peeling programs and hands it to TexturingProgram.
 * The init fragment stores each fragment's depth as (-z, z), so one max-style blend keeps the
 * nearest depth in x and the farthest in y. The peel fragment reads the previous pass's depth
 * range and front accumulation. It then either keeps a fragment for later passes or shades it into
 * the front or back layer. The surface variants borrow the lit program's text for shade_fragment,
 * while the deformation box variants use flat vertex-colour shading. The blend and final programs
 * draw a quad that samples rectangle textures at gl_FragCoord.
 */
#include "scene/dual_peeling_programs.h"

#include "engine/shader_header.h"
#include "engine/vertex_color_flat_shading_program.h"
#include "scene/phong_shader.h"

namespace tolvek {
namespace {

const char* const kInitFragment = R"(
void main()
{
    gl_FragColor.xy = vec2(-gl_FragCoord.z, gl_FragCoord.z);
}
)";

// Each pass peels the nearest and the farthest layer left: fragments inside
// the range wait for a later pass, those on its ends are shaded into the
// front (front to back) or the back layer of this pass.
const char* const kPeelMain = R"(
uniform sampler2DRect DepthBlenderTex;
uniform sampler2DRect FrontBlenderTex;
#define MAX_DEPTH 1.0

void main()
{
    float z = gl_FragCoord.z;
    vec2 depth_blender = texture2DRect(DepthBlenderTex, gl_FragCoord.xy).xy;
    vec4 front_temp = texture2DRect(FrontBlenderTex, gl_FragCoord.xy);
    gl_FragData[0].xy = depth_blender;
    gl_FragData[1] = front_temp;
    gl_FragData[2] = vec4(0.0);
    float near_depth = -depth_blender.x;
    float far_depth = depth_blender.y;
    float m = 1.0 - front_temp.a;
    if (z < near_depth || z > far_depth) {
        gl_FragData[0].xy = vec2(-MAX_DEPTH);
        return;
    }
    if (z - near_depth > 1e-6 && far_depth - z > 1e-6) {
        gl_FragData[0].xy = vec2(-z, z);
        return;
    }
    gl_FragData[0].xy = vec2(-MAX_DEPTH);
    if (z == near_depth) {
        vec4 c = shade_fragment();
        gl_FragData[1].rgb += c.rgb * c.a * m;
        gl_FragData[1].a = 1.0 - m * (1.0 - c.a);
    } else if (z == far_depth) {
        vec4 c = shade_fragment();
        gl_FragData[2] += vec4(c.rgb * c.a, c.a);
    }
}
)";

// Only the model-view matrix is applied, with no projection, so the quad's vertices must reach
// clip space through model-view alone.
const char* const kQuadVertex = R"(
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
}
)";

// This fragment carries its own version and extension lines because the constructor adds nothing
// to it. Texels with alpha 0 are discarded, so pixels with no back layer in this pass leave the
// target as it was.
const char* const kBlendFragment = R"(#version 120
#extension GL_ARB_texture_rectangle : enable
uniform sampler2DRect TempTex;

void main()
{
    gl_FragColor = texture2DRect(TempTex, gl_FragCoord.xy);
    if (gl_FragColor.a == 0.0)
        discard;
}
)";

// Composites the front accumulation over the back one, with the back weighted by what the front
// lets through. With front.a 0.75, m is 0.25 and a back red of 0.8 adds 0.2. OUTPUT_SWIZZLE_SCALE
// is not defined here and must come from the prepended header.
const char* const kFinalFragment = R"(
uniform sampler2DRect FrontBlenderTex;
uniform sampler2DRect BackBlenderTex;

void main()
{
    vec4 front = texture2DRect(FrontBlenderTex, gl_FragCoord.xy);
    vec4 back = texture2DRect(BackBlenderTex, gl_FragCoord.xy);
    float m = 1.0 - front.a;
    gl_FragColor = OUTPUT_SWIZZLE_SCALE(vec4(front.rgb + back.rgb * m, front.a + back.a * m));
}
)";

}  // namespace

std::string make_peel_vertex_source(int bit_depth, bool projective) {
  // Displacement is off and the shader type is 0: the vertex stage only needs the
  // texture-coordinate transform and the fetch pieces.
  const PhongPieceSet pieces = choose_phong_pieces(false, projective, 0);
  return make_phong_vertex_source(bit_depth, pieces.transform_tex_coord, pieces.texfetch);
}

std::string make_peel_fragment_source(int bit_depth, bool displacement, bool projective,
                                      int shader_type) {
  // The returned text has no main, and the callers append kPeelMain to supply it.
  const PhongPieceSet p = choose_phong_pieces(displacement, projective, shader_type);
  return make_phong_fragment_source(bit_depth, p.texfetch, p.flip_normal, p.update_fragment_normal,
                                    p.get_diffuse_color, p.update_alpha);
}

// The init fragment does no shading, so it only needs the version line in front of it.
DualPeelingInitProgram::DualPeelingInitProgram(int bit_depth, bool projective)
    : TexturingProgram(make_peel_vertex_source(bit_depth, projective),
                       std::string("#version 120\n") + kInitFragment) {}

DualPeelingInitProgram::DualPeelingInitProgram(int bit_depth)
    : TexturingProgram(make_flat_shading_vertex_source(bit_depth),
                       std::string("#version 120\n") + kInitFragment) {}

DualPeelingPeelProgram::DualPeelingPeelProgram(int bit_depth, bool displacement, bool projective,
                                               int shader_type)
    : TexturingProgram(make_peel_vertex_source(bit_depth, projective),
                       make_peel_fragment_source(bit_depth, displacement, projective, shader_type) +
                           kPeelMain) {}

// The header goes in front of both the vertex-colour shade function and the peel main, so the bit
// depth also sets up the peel code.
DualPeelingPeelProgram::DualPeelingPeelProgram(int bit_depth)
    : TexturingProgram(
          make_flat_shading_vertex_source(bit_depth),
          prepend_shader_header(make_vertex_color_shade_fragment_source() + kPeelMain, bit_depth)) {
}

// The blend program copies texels as they are, so it takes no bit depth.
DualPeelingBlendProgram::DualPeelingBlendProgram()
    : TexturingProgram(std::string("#version 120\n") + kQuadVertex, kBlendFragment) {}

// Only the final program's output passes through the bit-depth header's swizzle and scale.
DualPeelingFinalProgram::DualPeelingFinalProgram(int bit_depth)
    : TexturingProgram(std::string("#version 120\n") + kQuadVertex,
                       prepend_shader_header(kFinalFragment, bit_depth)) {}

}  // namespace tolvek
