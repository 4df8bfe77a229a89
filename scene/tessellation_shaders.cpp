/*
 * Builds the GLSL text of the tessellation programs by joining a bit-depth header, a displacement
 * routine chosen by whether a height map exists, and fixed fragments. The subdivision programs lay
 * each parameter triangle flat at (s, t, 0), displace it and split edges in the geometry stage.
 * The alpha-clip stage trims triangles at the threshold and tags vertices 1 for corners and 2 for
 * contour points. The surface vertex stage reads that tag from gl_Vertex.z, evaluates the surface
 * textures and displaces the result. Fragments are joined so that each function is declared before
 * it is called.
 */
#include "scene/tessellation_shaders.h"

#include "engine/displacement_glsl.h"
#include "engine/shader_header.h"

namespace tolvek {
namespace {

// Every displacing source takes exactly one of these two.
std::string displacement_source(bool height_map) {
  return height_map ? make_displace_vertex_source() : make_displace_vertex_bias_source();
}

const char* const kSurfaceSamplers = R"(
uniform sampler2D f_nurbs;
uniform sampler2D dfds_nurbs;
uniform sampler2D dfdt_nurbs;
uniform float subdivisions;
)";

// evaluate_nurbs_pos ignores the surface textures: each point goes to (s, t, 0) with normal -z, so
// the geometry stage measures the height field alone, and receives the displacement's alpha for
// its threshold tests.
const char* const kSubdivisionVertexMain = R"(
varying vec2 texcoord;
varying float height_map_alpha;

void evaluate_nurbs_pos(vec2 st, out vec3 position, out vec3 normal)
{
    position = vec3(st, 0.0);
    normal = vec3(0.0, 0.0, -1.0);
}

void main()
{
    vec3 position;
    vec3 normal;
    evaluate_nurbs_pos(gl_Vertex.xy, position, normal);
    float alpha;
    vec3 displaced = displace_vertex(position, normal, gl_Vertex.xy, disp_map_channel, alpha);
    gl_Position = vec4(displaced, 1.0);
    texcoord = gl_Vertex.xy;
    height_map_alpha = alpha;
}
)";

// An edge is cut when its ends lie on opposite sides of alpha_clip_threshold, when the displaced
// middle lies farther than distance_threshold from the middle of the displaced ends, or when their
// z differs by over ten times it (threshold 0.01: 0.1). Read as strips, three cuts give four
// triangles, two cuts three, one cut two. An uncut triangle is kept only if some corner's alpha
// exceeds 0.001. Emitted positions are the undisplaced (s, t).
const char* const kSubdivisionGeometryMain = R"(
uniform float alpha_clip_threshold;
uniform float distance_threshold;

in vec2 texcoord[];
in float height_map_alpha[];
out vec2 out_texcoord;

void emit(vec2 st)
{
    out_texcoord = st;
    gl_Position = vec4(st, 0.0, 1.0);
    EmitVertex();
}

bool is_below(int i)
{
    return height_map_alpha[i] < alpha_clip_threshold;
}

bool is_cut(int a, int b, vec2 middle)
{
    if (is_below(a) != is_below(b)) return true;
    vec3 pa = gl_in[a].gl_Position.xyz;
    vec3 pb = gl_in[b].gl_Position.xyz;
    float alpha;
    vec3 displaced = displace_vertex(vec3(middle, 0.0), vec3(0.0, 0.0, -1.0), middle,
                                     disp_map_channel, alpha);
    if (distance(displaced, 0.5 * (pa + pb)) > distance_threshold) return true;
    return abs(pa.z - pb.z) > 10.0 * distance_threshold;
}

void main()
{
    vec2 t0 = texcoord[0];
    vec2 t1 = texcoord[1];
    vec2 t2 = texcoord[2];
    vec2 m0 = 0.5 * (t0 + t1);
    vec2 m1 = 0.5 * (t1 + t2);
    vec2 m2 = 0.5 * (t0 + t2);
    bool c0 = is_cut(0, 1, m0);
    bool c1 = is_cut(1, 2, m1);
    bool c2 = is_cut(0, 2, m2);
    if (c0 && c1 && c2) {
        emit(t0); emit(m0); emit(m2); emit(m1); emit(t2);
        EndPrimitive();
        emit(m0); emit(t1); emit(m1);
    } else if (c0 && c1) {
        emit(t1); emit(m1); emit(m0); emit(t2); emit(t0);
    } else if (c0 && c2) {
        emit(t1); emit(t2); emit(m0); emit(m2); emit(t0);
    } else if (c1 && c2) {
        emit(t0); emit(t1); emit(m2); emit(m1); emit(t2);
    } else if (c0) {
        emit(t0); emit(m0); emit(t2); emit(t1);
    } else if (c1) {
        emit(t2); emit(t0); emit(m1); emit(t1);
    } else if (c2) {
        emit(t0); emit(t1); emit(m2); emit(t2);
    } else if (height_map_alpha[0] > 0.001 || height_map_alpha[1] > 0.001
               || height_map_alpha[2] > 0.001) {
        emit(t0); emit(t1); emit(t2);
    }
    EndPrimitive();
}
)";

// All corners at or above the threshold pass whole; all below emit nothing. One corner below: the
// other two plus both crossings form a four-vertex strip. One corner above: it and its crossings
// form one triangle. crossing only runs on edges whose ends straddle the threshold, so ab - aa is
// never zero: threshold 0.5, aa 0.2, ab 0.8 gives 0.5, the edge's middle.
const char* const kAlphaClipGeometry = R"(
uniform float alpha_clip_threshold;

in vec2 texcoord[];
in float height_map_alpha[];
out vec3 out_texcoord;

const float C = 2.0;

void emit(vec2 st, float code)
{
    out_texcoord = vec3(st, code);
    gl_Position = vec4(st, 0.0, 1.0);
    EmitVertex();
}

// Where the alpha, linear along the edge from a to b, meets the threshold.
vec2 crossing(int a, int b)
{
    float aa = height_map_alpha[a];
    float ab = height_map_alpha[b];
    return mix(texcoord[a], texcoord[b], (alpha_clip_threshold - aa) / (ab - aa));
}

void main()
{
    vec2 t0 = texcoord[0];
    vec2 t1 = texcoord[1];
    vec2 t2 = texcoord[2];
    bool below0 = height_map_alpha[0] < alpha_clip_threshold;
    bool below1 = height_map_alpha[1] < alpha_clip_threshold;
    bool below2 = height_map_alpha[2] < alpha_clip_threshold;
    bool e0 = below0 != below1;
    bool e1 = below1 != below2;
    bool e2 = below0 != below2;
    if (!e0 && !e1 && !e2 && !below0) {
        emit(t0, 1.0); emit(t1, 1.0); emit(t2, 1.0);
    } else if (e0 && e1 && below1) {
        emit(t2, 1.0); emit(t0, 1.0); emit(crossing(1, 2), C); emit(crossing(0, 1), C);
    } else if (e1 && e2 && below2) {
        emit(t1, 1.0); emit(crossing(1, 2), C); emit(t0, 1.0); emit(crossing(2, 0), C);
    } else if (e0 && e2 && below0) {
        emit(t1, 1.0); emit(t2, 1.0); emit(crossing(0, 1), C); emit(crossing(2, 0), C);
    } else if (e0 && e2) {
        emit(t0, 1.0); emit(crossing(0, 1), C); emit(crossing(2, 0), C);
    } else if (e0 && e1) {
        emit(t1, 1.0); emit(crossing(1, 2), C); emit(crossing(0, 1), C);
    } else if (e1 && e2) {
        emit(t2, 1.0); emit(crossing(2, 0), C); emit(crossing(1, 2), C);
    }
    EndPrimitive();
}
)";

// The surface textures hold (n + 1) samples a side, sample k at parameter
// k / n; the lookup addresses their texel centres so that linear filtering
// interpolates between neighbouring samples up to the border.
const char* const kEvaluateNurbs = R"(
vec2 surface_index(vec2 st)
{
    return (subdivisions * st + 0.5) / (subdivisions + 1.0);
}

void evaluate_nurbs(vec2 st, out vec3 position, out vec3 normal, out vec3 tangent,
                    out vec3 binormal)
{
    vec2 index = surface_index(st);
    position = texture2DLod(f_nurbs, index, 0.0).xyz;
    vec3 dfds = texture2DLod(dfds_nurbs, index, 0.0).xyz;
    vec3 dfdt = texture2DLod(dfdt_nurbs, index, 0.0).xyz;
    normal = cross(dfdt, dfds);
    vec3 n0 = normalize(normal);
    tangent = cross(n0, dfdt);
    binormal = cross(dfds, n0);
}
)";

// wall_slope weighs samples one and two texels either side by 1/12, -2/3, 2/3, -1/12; multiplying
// by the map's width or height makes that a change per unit of s or t. When disp_map_channel is 4,
// the slope is added to N with gain s + 10 * (1 - smoothstep(0, 10, s)): 10 at s = 0, 10 at s = 5
// (5 + 5), s from 10 on; otherwise the bare slope vector is returned.
const char* const kNormalFromHeightMap = R"(
uniform float height_map_width;
uniform float height_map_height;

float wall_height(vec2 st, int channel)
{
    return get_disp_height(texture2DLod(vheight_map, st, 0.0), channel);
}

float wall_slope(vec2 st, vec2 d, int channel)
{
    return wall_height(st + 2.0 * d, channel) / 12.0
         - 2.0 * wall_height(st + d, channel) / 3.0
         + 2.0 * wall_height(st - d, channel) / 3.0
         - wall_height(st - 2.0 * d, channel) / 12.0;
}

vec3 normal_from_alpha(vec3 N, vec3 t, vec3 b, vec2 st)
{
    vec2 du = vec2(1.0 / height_map_width, 0.0);
    vec2 dv = vec2(0.0, 1.0 / height_map_height);
    int channel = disp_map_premultiply ? disp_map_channel : 4;
    float dadu = height_map_width * wall_slope(st, du, channel);
    float dadv = height_map_height * wall_slope(st, dv, channel);
    if (disp_map_channel == 4) {
        float s = disp_map_scale;
        return N + (s + 10.0 * (1.0 - smoothstep(0.0, 10.0, s))) * (t * dadu + b * dadv);
    }
    return dadu * t + dadv * b;
}
)";

// With no height map there is no slope, so side walls shade with the tangent.
const char* const kNormalWithoutHeightMap = R"(
vec3 normal_from_alpha(vec3 N, vec3 t, vec3 b, vec2 st)
{
    return t;
}
)";

// sign(code) keeps the normal for either tag of the alpha-clip stage, both being positive.
const char* const kPlainNormal = R"(
void compute_normal(float code, vec3 normal, inout vec3 tangent, inout vec3 binormal,
                    vec2 st, out vec3 displacement_normal, out vec3 shading_normal)
{
    displacement_normal = normal * sign(code);
    shading_normal = displacement_normal;
}
)";

// Displacement still follows the surface normal; tangent and binormal are zeroed only after
// building the shading normal.
const char* const kSideWallNormal = R"(
void compute_normal(float code, vec3 normal, inout vec3 tangent, inout vec3 binormal,
                    vec2 st, out vec3 displacement_normal, out vec3 shading_normal)
{
    displacement_normal = normal * sign(code);
    shading_normal = normal_from_alpha(displacement_normal, tangent, binormal, st);
    tangent = vec3(0.0);
    binormal = vec3(0.0);
}
)";

const char* const kSurfaceVertexMain = R"(
varying vec3 out_position;
varying vec2 out_texcoord;
varying vec3 out_normal;
varying vec3 out_tangent;
varying vec3 out_binormal;

void main()
{
    vec2 st = gl_Vertex.xy;
    float code = gl_Vertex.z;
    vec3 position;
    vec3 normal;
    vec3 tangent;
    vec3 binormal;
    evaluate_nurbs(st, position, normal, tangent, binormal);
    vec3 displacement_normal;
    vec3 shading_normal;
    compute_normal(code, normal, tangent, binormal, st, displacement_normal, shading_normal);
    float alpha;
    out_position = displace_vertex(position, displacement_normal, st, disp_map_channel, alpha);
    out_texcoord = st;
    out_normal = shading_normal;
    out_tangent = tangent;
    out_binormal = binormal;
    gl_Position = vec4(out_position, 1.0);
}
)";

}  // namespace

// Carries its own #version line instead of the shared header.
std::string make_white_fragment_source() {
  return R"(#version 120
void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);
}
)";
}

// main calls displace_vertex and reads disp_map_channel, which the header or displacement part
// must declare first.
std::string make_subdivision_vertex_source(int bit_depth, bool height_map) {
  return make_shader_header(bit_depth) + displacement_source(height_map) + kSurfaceSamplers +
         kSubdivisionVertexMain;
}

std::string make_subdivision_geometry_source(int bit_depth, bool height_map) {
  return make_shader_header(bit_depth) + displacement_source(height_map) + kSubdivisionGeometryMain;
}

// Returned bare: this stage only compares alphas its inputs already carry.
std::string make_alpha_clip_geometry_source() { return kAlphaClipGeometry; }

// surface_index addresses texel centres: with subdivisions 4 the texture is 5 wide, st 0 maps to
// 0.5 / 5 = 0.1 and st 1 to 4.5 / 5 = 0.9.
std::string make_surface_vertex_source(int bit_depth, bool height_map, bool side_wall) {
  std::string source = make_shader_header(bit_depth) + displacement_source(height_map) +
                       kSurfaceSamplers + kEvaluateNurbs;
  // normal_from_alpha must come before kSideWallNormal, which calls it.
  if (side_wall) {
    source += height_map ? kNormalFromHeightMap : kNormalWithoutHeightMap;
    source += kSideWallNormal;
  } else {
    source += kPlainNormal;
  }
  return source + kSurfaceVertexMain;
}

}  // namespace tolvek
