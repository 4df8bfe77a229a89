/*
 * Builds the three feedback programs from inline GLSL: each takes parameter-space triangles as
 * vertex positions and writes (u, v, tag) per output vertex, the fragment stage only painting
 * white.
 */
#include "engine/topology_programs.h"

#include <GL/glew.h>

#include "engine/win/transform_feedback.h"

namespace tolvek {
namespace {

const char* const kWhiteFragment = R"(
void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);
}
)";

// The tag is fixed at 1, so every copied vertex counts as front; the input z is dropped.
const char* const kCopyVertex = R"(
#version 120
varying vec3 out_texcoord;

void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    out_texcoord = vec3(gl_Vertex.xy, 1.0);
}
)";

const char* const kPassVertex = R"(
#version 120
void main()
{
    gl_Position = vec4(gl_Vertex.xyz, 1.0);
}
)";

// Emitting vertices 0, 2, 1 flips the winding; the tag is the input z negated.
const char* const kReverseGeometry = R"(
out vec3 out_texcoord;

void emit(int i)
{
    vec4 p = gl_in[i].gl_Position;
    out_texcoord = vec3(p.xy, -p.z);
    gl_Position = p;
    EmitVertex();
}

void main()
{
    emit(0);
    emit(2);
    emit(1);
    EndPrimitive();
}
)";

// An edge on a border gets that border's code; if several tests match, the last wins, so SOUTH
// outranks NORTH, EAST and WEST. Example: a = (0, 0.2), b = (0, 0.7) gives WEST, and the strip
// emits b, a tagged 3, then b, a tagged -3.
const char* const kExtrudeGeometry = R"(
const float C = 2.0;
const float WEST = 3.0;
const float EAST = 4.0;
const float NORTH = 5.0;
const float SOUTH = 6.0;

out vec3 out_texcoord;

void emit(vec4 p, float tag)
{
    out_texcoord = vec3(p.xy, tag);
    gl_Position = p;
    EmitVertex();
}

void emit_strip(vec4 a, vec4 b, float tag)
{
    emit(b, tag);
    emit(a, tag);
    emit(b, -tag);
    emit(a, -tag);
    EndPrimitive();
}

void extrude_edge(vec4 a, vec4 b)
{
    bool cut = a.z == C && b.z == C;
    float code = 0.0;
    if (a.x == 0.0 && b.x == 0.0) code = WEST;
    if (a.x == 1.0 && b.x == 1.0) code = EAST;
    if (a.y == 0.0 && b.y == 0.0) code = NORTH;
    if (a.y == 1.0 && b.y == 1.0) code = SOUTH;
    if (code > 0.0)
        emit_strip(a, b, code);
    else if (cut)
        emit_strip(a, b, 1.0);
}

void main()
{
    extrude_edge(gl_in[0].gl_Position, gl_in[1].gl_Position);
    extrude_edge(gl_in[1].gl_Position, gl_in[2].gl_Position);
    extrude_edge(gl_in[2].gl_Position, gl_in[0].gl_Position);
}
)";

}  // namespace

CopyTopologyProgram::CopyTopologyProgram()
    : GLSLProgram(kCopyVertex, kWhiteFragment, make_transform_feedback(0)) {}

ReverseVertexOrderProgram::ReverseVertexOrderProgram()
    : GLSLProgram(kPassVertex, kReverseGeometry, kWhiteFragment, GL_TRIANGLES, GL_TRIANGLE_STRIP, 3,
                  make_transform_feedback(0)) {}

ExtrudeProgram::ExtrudeProgram()
    : GLSLProgram(kPassVertex, kExtrudeGeometry, kWhiteFragment, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                  12, make_transform_feedback(0)) {}

}  // namespace tolvek
