/*
 * Holds the lighting program's GLSL as fixed texts, together with the functions that join them.
 * The vertex text is the header, the deformation code, a texture-coordinate transform and a fetch
 * macro, ahead of main. The fragment text places the chosen pieces before shade_fragment, which is
 * split around the normal, reflection and decal lines. replace_all then fills in the light
 * uniforms, the shadow lookup and the reflection fetch. make_phong_fragment_main supplies main
 * separately.
 */
#include "scene/phong_shader_sources.h"

#include "engine/deformation_glsl.h"
#include "engine/displacement_glsl.h"
#include "engine/shader_header.h"
#include "scene/shadow_lookup_glsl.h"

namespace tolvek {
namespace {

// The GLSL text writes MaxLights as the literal 16 and it is not substituted, so this value and
// the shader arrays agree only while both say 16.
constexpr int kMaxLights = 16;
// Substituted into MAX_SHADOW_CASTERS, which sizes the three per-caster uniform arrays.
constexpr int kMaxShadowCasters = 12;
// Capacity reserved for each assembled source before appending.
constexpr std::size_t kReservedSourceLength = 16384;

// Light types are uniform floats converted with int() in the lighting loop to match the four
// constants; only the first ActiveLightCount entries are read.
const char* const kLightDeclarations = R"(
const int PointLight = 0;
const int DirectionalLight = 1;
const int SpotLight = 2;
const int AmbientLight = 3;
const int MaxLights = 16;
const int MAX_SHADOW_CASTERS = $max_shadow_casters$;
uniform int ActiveLightCount;
uniform vec2 light_ndotl_scale_bias;
uniform float LightTypes[MaxLights];
uniform float LightShadowDensity[MaxLights];
uniform float LightCosOuterCutOff[MaxLights];
uniform float LightCosInnerCutOff[MaxLights];
uniform vec3 LightAmbient[MaxLights];
uniform vec3 LightDiffuse[MaxLights];
uniform vec3 LightPosition[MaxLights];
uniform vec3 LightSpotDirection[MaxLights];
uniform vec3 LightSpecularColor[MaxLights];
uniform int active_shadow_caster_count;
uniform int shadow_caster_to_light_lut[MAX_SHADOW_CASTERS];
uniform mat4 to_light_transform[MAX_SHADOW_CASTERS];
uniform float shadow_caster_light_size_uv[MAX_SHADOW_CASTERS];
)";

// gl_Position multiplies the row vector by ViewTransform, the transposed order of mat4 * vec4,
// before applying the projection matrix; texture coordinate 0 goes through transform_tex_coord
// with the deformed world position.
const char* const kVertexBody = R"(
varying vec3 PositionInWorldRef;
varying vec3 NormalInWorldRef;
varying vec3 TangentInWorldRef;
varying vec3 BinormalInWorldRef;
uniform mat4 ViewTransform;

void main()
{
    // Tangent and binormal arrive as texture coordinates 1 and 2.
    DeformationOutput dfo = Deform(gl_Vertex, gl_Normal, gl_MultiTexCoord1.xyz,
                                   gl_MultiTexCoord2.xyz, ViewTransform);
    NormalInWorldRef = dfo.deformed_world_normal;
    PositionInWorldRef = dfo.deformed_world_pos.xyz;
    TangentInWorldRef = dfo.deformed_world_tangent;
    BinormalInWorldRef = dfo.deformed_world_binormal;
    gl_TexCoord[0] = transform_tex_coord(gl_MultiTexCoord0, dfo.deformed_world_pos);
    gl_Position = gl_ProjectionMatrix * (vec4(dfo.deformed_world_pos.xyz, 1.0) * ViewTransform);
}
)";

const char* const kFragmentDeclarations = R"(
uniform sampler2D ColorSampler;
uniform sampler2D BackFaceColorSampler;
uniform sampler2D EnvSampler;
uniform samplerCube EnvCubeSampler;
uniform int EnvMapMode;
)";

// Every light starts fully visible, and the shadow lookup runs only when some caster is active; E
// points from the fragment to the camera.
const char* const kShadingFirstHalf = R"(
$light_uniform_parameters_declarations$
varying vec3 PositionInWorldRef;
varying vec3 NormalInWorldRef;
varying vec3 TangentInWorldRef;
varying vec3 BinormalInWorldRef;
uniform float MetalCoefficient;
uniform float Reflectivity;
uniform bool DisableAlphaDecal;
uniform vec3 CameraPosition;
uniform int disp_map_use_alpha_as_mask;
$shadow_map_compute_light_visibility$

float dual_cone_spotlight_effect(vec3 L, vec3 direction, float cos_outer, float cos_inner)
{
    return smoothstep(cos_outer, cos_inner, dot(L, direction));
}

vec4 shade_fragment()
{
    for (int i = 0; i < MaxLights; ++i) light_visibility[i] = 1.0;
    if (active_shadow_caster_count > 0) compute_light_visibility();
    vec3 P = PositionInWorldRef;
    vec3 E = normalize(CameraPosition - P);
    vec3 N = NormalInWorldRef;
    vec3 T = TangentInWorldRef;
    vec3 B = BinormalInWorldRef;
)";

// The normal is renormalized after the height map bends it along the tangent frame.
const char* const kNormalLine =
    "    N = normalize(update_fragment_normal(N, T, B, gl_TexCoord[0], disp_map_channel));\n";

// R mirrors the view direction about the bent normal; the environment is sampled only when
// Reflectivity is positive, and otherwise reflection_color stays zero.
const char* const kReflectionLines = R"(
    vec3 R = reflect(-E, N);
    vec4 reflection_color = vec4(0.0);
    if (Reflectivity > 0.0) {
$reflection_color_fetch$
    }
)";

// EnvMapMode 0 reads a sphere map and any other value reads the cube map. For R = (1, 0, 0): m =
// 2·sqrt(1 + 0 + 1) ≈ 2.83 and uv ≈ (0.854, 0.5).
const char* const kReflectionFetch = R"(
        if (EnvMapMode == 0) {
            float m = 2.0 * sqrt(R.x * R.x + R.y * R.y + (1.0 - R.z) * (1.0 - R.z));
            vec2 uv = vec2(R.x / m + 0.5, R.y / m + 0.5);
            reflection_color = INPUT_SWIZZLE_SCALE(texture2D(EnvSampler, uv));
        } else {
            reflection_color = INPUT_SWIZZLE_SCALE(textureCube(EnvCubeSampler, R));
        }
)";

// The decal is always fetched as a front face.
const char* const kDecalLine = "    vec4 decal_color = get_diffuse_color(gl_TexCoord[0],false);\n";

// The metal coefficient tints the highlight with the surface colour.
const char* const kShadingSecondHalf = R"(
    vec4 diffuse_color = vec4(mix(decal_color.rgb, reflection_color.rgb, Reflectivity),
                              decal_color.a);
    vec3 lit = vec3(0.0);
    for (int i = 0; i < MaxLights; ++i) {
        if (i >= ActiveLightCount) break;
        int type = int(LightTypes[i]);
        if (type == AmbientLight) {
            lit += LightAmbient[i] * gl_FrontMaterial.ambient.rgb * diffuse_color.rgb;
            continue;
        }
        vec3 L = normalize(LightPosition[i] - P);
        float spot = 1.0;
        if (type == SpotLight) {
            spot = dual_cone_spotlight_effect(L, LightSpotDirection[i], LightCosOuterCutOff[i],
                                              LightCosInnerCutOff[i]);
        } else if (type == DirectionalLight) {
            L = LightSpotDirection[i];
        }
        float NdotL = max(light_ndotl_scale_bias.x * dot(N, L) + light_ndotl_scale_bias.y, 0.0);
        vec3 diffuse = clamp(spot * LightDiffuse[i] * gl_FrontMaterial.diffuse.rgb
                             * diffuse_color.rgb * NdotL, 0.0, 1.0);
        vec3 specular_color = gl_FrontMaterial.specular.rgb
            * mix(LightSpecularColor[i], LightSpecularColor[i] * diffuse_color.rgb,
                  MetalCoefficient);
        vec3 R_light = normalize(-reflect(L, N));
        vec3 specular = clamp(spot * specular_color
                              * pow(max(dot(R_light, E), 0.0), gl_FrontMaterial.shininess),
                              0.0, 1.0) * step(0.0, NdotL);
        lit += light_visibility[i] * (diffuse + specular);
    }
    lit = clamp(lit, 0.0, 1.0);
    float alpha = gl_FrontMaterial.ambient.a;
    if (!DisableAlphaDecal)
        alpha *= update_alpha(diffuse_color.a, gl_TexCoord[0], disp_map_use_alpha_as_mask);
    return vec4(lit, alpha);
}
)";

// Premultiplies before the output swizzle: colour (1, 0.5, 0) with alpha 0.5 is written as (0.5,
// 0.25, 0, 0.5).
const char* const kFragmentMain = R"(
void main()
{
    vec4 final_color = shade_fragment();
    gl_FragColor = OUTPUT_SWIZZLE_SCALE(vec4(final_color.a*final_color.rgb,final_color.a));
}
)";

// Each search resumes just past the inserted value, so a value that contains the placeholder is
// not expanded again; every occurrence is replaced.
void replace_all(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

// Passes coordinates through unchanged for the plain layer mapping.
std::string PhongPieces::plain_transform_tex_coord() {
  return R"(
vec4 transform_tex_coord(vec4 tex_coord_in, vec4 vertex_world_pos)
{
    return tex_coord_in;
}
)";
}

// Texture coordinates come from the texture matrix times the world position, giving the
// homogeneous coordinate that texture2DProj divides.
std::string PhongPieces::projective_transform_tex_coord() {
  return R"(
vec4 transform_tex_coord(vec4 tex_coord_in, vec4 vertex_world_pos)
{
    return gl_TextureMatrix[0] * vertex_world_pos;
}
)";
}

std::string PhongPieces::plain_texfetch() {
  // The plain fetch ignores the coordinate's z and w.
  return "\n#define TEXFETCH(sampler,coord) texture2D(sampler,coord.xy)\n";
}

// texture2DProj divides by the coordinate's last component, which pairs with the projective
// transform.
std::string PhongPieces::projective_texfetch() {
  return "\n#define TEXFETCH(sampler,coord) texture2DProj(sampler,coord)\n";
}

std::string PhongPieces::plain_flip_normal() {
  // Leaves normals as given, even on back faces.
  return R"(
vec3 flip_normal(vec3 Nn, bool flip)
{
    return Nn;
}
)";
}

// Reverses the normal when flip is set, so both sides are lit.
std::string PhongPieces::two_sided_flip_normal() {
  return R"(
vec3 flip_normal(vec3 Nn, bool flip)
{
    return flip ? -Nn : Nn;
}
)";
}

// The layer is read twice, with the texture's anisotropic filter and
// without it, and the readings mixed by the footprint of the pixel on the
// layer: the anisotropic one only where that footprint is minified and
// stretched, the only place where it helps (none up to 1 texel long or 1.25
// times as long as wide, all of it from 1.5 texels long and twice as long
// as wide). Elsewhere the isotropic reading is exact at 1:1 and as good
// otherwise, while an anisotropic filter may blur: llvmpipe's spreads every
// texel over its neighbours even when the layer is drawn 1:1.
std::string PhongPieces::textured_diffuse_color() {
  // With a footprint of 2 texels along x and 1 along y, dx = (2, 0) and dy = (0, 1): sum 5, area
  // 2, major 2, minor 1. Both smoothsteps then give 1 and only the anisotropic reading is used; at
  // 1:1, major 1 gives 0.
  return R"(
uniform sampler2D IsotropicColorSampler;

float anisotropic_share(vec4 texcoord)
{
    vec2 texels = vec2(textureSize2D(ColorSampler, 0));
    vec2 uv = texcoord.xy / texcoord.w;
    vec2 dx = dFdx(uv) * texels;
    vec2 dy = dFdy(uv) * texels;
    // The footprint's axes in texels: the singular values of the
    // screen-to-texel Jacobian.
    float sum = dot(dx, dx) + dot(dy, dy);
    float area = abs(dx.x * dy.y - dx.y * dy.x);
    float major = sqrt(0.5 * (sum + sqrt(max(sum * sum - 4.0 * area * area, 0.0))));
    float minor = area / max(major, 1e-20);
    return smoothstep(1.0, 1.5, major) * smoothstep(1.25, 2.0, major / max(minor, 1e-6 * major));
}

vec4 get_diffuse_color(vec4 texcoord, bool back_face)
{
    vec4 isotropic = TEXFETCH(IsotropicColorSampler,texcoord);
    vec4 anisotropic = TEXFETCH(ColorSampler,texcoord);
    return INPUT_SWIZZLE_SCALE(mix(isotropic, anisotropic, anisotropic_share(texcoord)));
}
)";
}

// Constant white; the texcoord and back_face arguments are ignored.
std::string PhongPieces::white_diffuse_color() {
  return R"(
vec4 get_diffuse_color(vec4 texcoord, bool back_face)
{
    return vec4(1.0, 1.0, 1.0, 1.0);
}
)";
}

int get_max_light_count() { return kMaxLights; }

int get_max_shadow_caster_count() { return kMaxShadowCasters; }

// Only the caster count is substituted; the light count stays literal.
std::string make_light_uniform_declarations() {
  std::string text = kLightDeclarations;
  replace_all(text, "$max_shadow_casters$", std::to_string(kMaxShadowCasters));
  return text;
}

// Deformation code and transform_tex_coord come before the body because main calls Deform and
// transform_tex_coord.
std::string make_phong_vertex_source(int bit_depth, const GlslPiece& transform_tex_coord,
                                     const GlslPiece& texfetch) {
  std::string text;
  text.reserve(kReservedSourceLength);
  text += make_shader_header(bit_depth);
  text += get_deformation_glsl();
  text += transform_tex_coord.value_or(PhongPieces::plain_transform_tex_coord());
  text += texfetch.value_or(PhongPieces::plain_texfetch());
  text += kVertexBody;
  return text;
}

// Pieces come before the shading halves because shade_fragment calls them. The three placeholders
// are replaced only after the whole text is joined, light uniforms first, so inserted text that
// held a later placeholder would be expanded too.
std::string make_phong_fragment_source(int bit_depth, const GlslPiece& texfetch,
                                       const GlslPiece& flip_normal,
                                       const GlslPiece& update_fragment_normal,
                                       const GlslPiece& get_diffuse_color,
                                       const GlslPiece& update_alpha) {
  std::string text;
  text.reserve(kReservedSourceLength);
  text += make_shader_header(bit_depth);
  text += kFragmentDeclarations;
  text += texfetch.value_or(PhongPieces::plain_texfetch());
  text += flip_normal.value_or(PhongPieces::plain_flip_normal());
  // An absent diffuse piece falls back to the textured one, not to white.
  text += get_diffuse_color.value_or(PhongPieces::textured_diffuse_color());
  text += update_fragment_normal.value_or(make_update_fragment_normal_passthrough_source());
  text += update_alpha.value_or(make_update_alpha_passthrough_source());
  text += kShadingFirstHalf;
  text += kNormalLine;
  text += kReflectionLines;
  text += kDecalLine;
  text += kShadingSecondHalf;
  replace_all(text, "$light_uniform_parameters_declarations$", make_light_uniform_declarations());
  replace_all(text, "$shadow_map_compute_light_visibility$", make_shadow_lookup_source());
  replace_all(text, "$reflection_color_fetch$", kReflectionFetch);
  return text;
}

std::string make_phong_fragment_main() { return kFragmentMain; }

}  // namespace tolvek
