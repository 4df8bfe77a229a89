/*
 * Returns GLSL source pieces as strings, in pairs. One pair is vertex displacement from a height
 * map or by the bias alone. One is a fragment normal bent by height slopes or passed through. One
 * is alpha scaled by the height map's alpha or passed through. Both members of a pair keep one
 * signature, so a shader can take either version.
 */
#include "engine/displacement_glsl.h"

namespace tolvek {
namespace {

// Channels 1 to 4 pick red, green, blue or alpha; any other channel the
// Rec. 709 luminance.
const char* const kGetDispHeight = R"(
float get_disp_height(vec4 raw_color, int channel)
{
    vec4 color = raw_color;
    if (disp_map_premultiply) color.rgb *= color.a;
    if (channel == 1) return color.r;
    if (channel == 2) return color.g;
    if (channel == 3) return color.b;
    if (channel == 4) return color.a;
    return 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
}
)";

}  // namespace

// The vertex moves along its normalised normal by channel value * disp_map_scale + disp_map_bias.
// hmap_alpha is the texel's alpha before any premultiplication.
std::string make_displace_vertex_source() {
  return std::string(R"(
uniform bool disp_map_premultiply;
uniform sampler2D vheight_map;
uniform float disp_map_scale;
uniform float disp_map_bias;
uniform float lod_bias;
uniform int disp_map_channel;
)") + kGetDispHeight +
         R"(
vec3 displace_vertex(vec3 position, vec3 N, vec2 tex_coord, int channel,
                     out float hmap_alpha)
{
    vec4 texel = texture2DLod(vheight_map, tex_coord, lod_bias);
    hmap_alpha = texel.a;
    float h = get_disp_height(texel, channel) * disp_map_scale + disp_map_bias;
    return position + h * normalize(N);
}
)";
}

// Declares disp_map_channel as the full version does, yet reads neither the channel nor a texture;
// hmap_alpha is always 1.
std::string make_displace_vertex_bias_source() {
  return R"(
uniform float disp_map_bias;
uniform int disp_map_channel;

vec3 displace_vertex(vec3 position, vec3 N, vec2 tex_coord, int channel,
                     out float hmap_alpha)
{
    hmap_alpha = 1.0;
    return position + disp_map_bias * normalize(N);
}
)";
}

// A fourth-order central difference of the height, negated, so that the
// normal leans away from rising height.
std::string make_update_fragment_normal_source() {
  // With d set to one texel, height_slope returns minus the per-texel slope: heights rising 0.01
  // per texel give -0.01, and on a 512-wide map with scale 1 dhdu comes to -5.12. The returned
  // normal is not normalised.
  return std::string(R"(
uniform bool disp_map_premultiply;
uniform sampler2D height_map;
uniform float height_map_width;
uniform float height_map_height;
uniform float disp_map_scale;
uniform float lod_bias;
uniform int disp_map_channel;
)") + kGetDispHeight +
         R"(
float height_at(vec2 uv, int channel)
{
    return get_disp_height(texture2DLod(height_map, uv, lod_bias), channel);
}

float height_slope(vec2 uv, vec2 d, int channel)
{
    return 1.0 / 12.0 * height_at(uv + 2.0 * d, channel)
         - 2.0 / 3.0 * height_at(uv + d, channel)
         + 2.0 / 3.0 * height_at(uv - d, channel)
         - 1.0 / 12.0 * height_at(uv - 2.0 * d, channel);
}

vec3 update_fragment_normal(vec3 N, vec3 t, vec3 b, vec4 tex_coord,
                            int channel)
{
    vec2 du = vec2(1.0 / height_map_width, 0.0);
    vec2 dv = vec2(0.0, 1.0 / height_map_height);
    float dhdu = disp_map_scale * height_map_width
               * height_slope(tex_coord.xy, du, channel);
    float dhdv = disp_map_scale * height_map_height
               * height_slope(tex_coord.xy, dv, channel);
    return N + t * dhdu + b * dhdv;
}
)";
}

std::string make_update_fragment_normal_passthrough_source() {
  return R"(
uniform int disp_map_channel;

vec3 update_fragment_normal(vec3 N, vec3 t, vec3 b, vec4 tex_coord,
                            int channel)
{
    return N;
}
)";
}

// Reads height_map without declaring it, so this piece must follow the update_fragment_normal
// source, which does declare it. It samples at the implicit level of detail.
std::string make_update_alpha_source() {
  return R"(
float update_alpha(float alpha_in, vec4 tex_coord, int do_mult_disp_map_alpha)
{
    if (do_mult_disp_map_alpha != 0)
        return texture2D(height_map, tex_coord.xy).a * alpha_in;
    return alpha_in;
}
)";
}

std::string make_update_alpha_passthrough_source() {
  return R"(
float update_alpha(float alpha_in, vec4 tex_coord, int do_mult_disp_map_alpha)
{
    return alpha_in;
}
)";
}

}  // namespace tolvek
