/*
 * Builds the program that evaluates one net on the GPU. The vertex stage passes each quad corner
 * through as texture coordinate 0. The fragment stage is compiled with the net's orders built in
 * as constants. It sums every control point weighted by the s and t basis textures and by their
 * derivative textures, and writes the position and both partials to three colour outputs.
 */
#include "scene/nurbs_evaluation_program.h"

#include <string>

#include "engine/shader_header.h"

namespace tolvek {
namespace {

// The quad's corners are its texture coordinates, so each fragment gets
// its texel centre (s, t), which picks basis row k of sample k.
const char* const kVertexSource = R"(#version 120
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_Vertex;
}
)";

// Basis sample i of t is read at column k, row t, and control point (j, i) at column m, row k of
// the net; with OrderS = 4 the columns m are 1/8, 3/8, 5/8 and 7/8.
const char* const kFragmentBody = R"(
uniform sampler2D control_points;
uniform sampler2D sweights;
uniform sampler2D tweights;
uniform sampler2D diff_sweights;
uniform sampler2D diff_tweights;
uniform float subdivisions;

void main()
{
    float s = gl_TexCoord[0].s;
    float t = gl_TexCoord[0].t;
    vec3 pos = vec3(0.0);
    vec3 dfds = vec3(0.0);
    vec3 dfdt = vec3(0.0);
    for (int i = 0; i < OrderT; ++i) {
        float k = float(2 * i + 1) / float(2 * OrderT);
        float wt = texture2D(tweights, vec2(k, t)).r;
        float dwt = texture2D(diff_tweights, vec2(k, t)).r;
        for (int j = 0; j < OrderS; ++j) {
            float m = float(2 * j + 1) / float(2 * OrderS);
            float ws = texture2D(sweights, vec2(m, s)).r;
            float dws = texture2D(diff_sweights, vec2(m, s)).r;
            vec3 c = texture2D(control_points, vec2(m, k)).xyz;
            pos += ws * wt * c;
            dfds += dws * wt * c;
            dfdt += ws * dwt * c;
        }
    }
    dfds *= subdivisions;
    dfdt *= subdivisions;
    gl_FragData[0] = vec4(pos, 1.0);
    gl_FragData[1] = vec4(dfds, 1.0);
    gl_FragData[2] = vec4(dfdt, 1.0);
}
)";

// With ns = 4 and nt = 3 the body is preceded by OrderS = 4 and OrderT = 3, so each net size needs
// its own program.
std::string fragment_source(int ns, int nt) {
  return make_shader_header(2) + "const int OrderS = " + std::to_string(ns) + ";\n" +
         "const int OrderT = " + std::to_string(nt) + ";\n" + kFragmentBody;
}

}  // namespace

NurbsEvaluationProgram::NurbsEvaluationProgram(int ns, int nt)
    : TexturingProgram(kVertexSource, fragment_source(ns, nt)) {}

}  // namespace tolvek
