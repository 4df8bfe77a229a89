/*
 * Holds the GLSL fragment text for shadow lookups as one raw string, returned by value on each
 * call so it can be spliced into a larger shader.
 */
#include "scene/shadow_lookup_glsl.h"

namespace tolvek {

std::string make_shadow_lookup_source() {
  // Each active source projects the world position and divides by w. Only points strictly inside
  // the unit cube are sampled, with the depth reference moved to w and the source index placed in
  // z as the array layer. A light's visibility only ever falls, to 1 − (1 − lit) × density: lit
  // 0.25 with density 0.8 gives 0.4.
  return R"(
uniform sampler2DArrayShadow stex;
float light_visibility[MaxLights];

// Centre 1/4, edges 1/8, corners 1/16: the weights sum to 1.
float SHADOW_TEST(vec4 shadow_coord, float light_size_uv)
{
    float lit = 0.25 * shadow2DArray(stex, shadow_coord).r;
    lit += 0.125 * (shadow2DArrayOffset(stex, shadow_coord, ivec2(-1, 0)).r
                  + shadow2DArrayOffset(stex, shadow_coord, ivec2(0, -1)).r
                  + shadow2DArrayOffset(stex, shadow_coord, ivec2(0, 1)).r
                  + shadow2DArrayOffset(stex, shadow_coord, ivec2(1, 0)).r);
    lit += 0.0625 * (shadow2DArrayOffset(stex, shadow_coord, ivec2(-1, -1)).r
                   + shadow2DArrayOffset(stex, shadow_coord, ivec2(-1, 1)).r
                   + shadow2DArrayOffset(stex, shadow_coord, ivec2(1, -1)).r
                   + shadow2DArrayOffset(stex, shadow_coord, ivec2(1, 1)).r);
    return lit;
}

// A fragment outside a source's frustum is not shadowed by it.
void compute_light_visibility()
{
    for (int i = 0; i < MAX_SHADOW_CASTERS; ++i) {
        if (i >= active_shadow_caster_count) break;
        int light = shadow_caster_to_light_lut[i];
        vec4 c = to_light_transform[i] * vec4(PositionInWorldRef, 1.0);
        c.xyz /= c.w;
        if (all(greaterThan(c.xyz, vec3(0.0))) && all(lessThan(c.xyz, vec3(1.0)))) {
            c.w = c.z;
            c.z = float(i);
            float lit = SHADOW_TEST(c, shadow_caster_light_size_uv[i]);
            light_visibility[light] = min(light_visibility[light],
                                          1.0 - (1.0 - lit) * LightShadowDensity[light]);
        }
    }
}
)";
}

}  // namespace tolvek
