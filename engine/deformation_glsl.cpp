/*
 * Supplies the GLSL text of the Deform function and its uniforms, which each scene vertex stage
 * puts in front of its own main. Deform takes a vertex, its normal and its tangent frame through
 * GL's model-view and normal matrices. When ApplyDeformation is set, it then moves the position
 * into box units, deforms it there and maps it back to world space. Finally it goes on to eye
 * space with the caller's view matrix.
 */
#include "engine/deformation_glsl.h"

namespace tolvek {

// GL's own matrices multiply as matrix * vector, the uniform matrices as
// row vector * matrix, matching their stored order. Only x inside the box
// drives the deformation, so geometry beyond the box keeps the end value.
std::string get_deformation_glsl() {
  // In box units the box spans -0.5 to 0.5. Type 0 twists about x by (x + 0.5) * Amplitude turns,
  // so with Amplitude 1 the plane x = 0 turns 180 degrees. Every other type changes z and tilts
  // the normal frame about y, by 0 degrees at x = 0. Type 1 lowers z by 1.25 * Amplitude at the
  // centre and by 0 at the ends. The remaining types scale z by 1 + 0.25 * a * Amplitude at the
  // centre, where a is 100 for a positive Amplitude and 3.6 otherwise: Amplitude 0.1 gives 3.5,
  // and the ends keep 1.
  return R"(
uniform bool ApplyDeformation;
uniform mat4 WorldToDeformationTransform;
uniform mat4 DeformationToWorldTransform;
uniform float Amplitude;
uniform int DeformType;

struct DeformationOutput
{
    vec4 deformed_eye_pos;
    vec4 deformed_world_pos;
    vec3 deformed_world_normal;
    vec3 deformed_world_tangent;
    vec3 deformed_world_binormal;
};

DeformationOutput Deform(vec4 local_vertex, vec3 local_normal,
                         vec3 local_tangent, vec3 local_binormal,
                         mat4 view_transform)
{
    DeformationOutput result;
    vec4 world_pos = gl_ModelViewMatrix * local_vertex;
    vec3 world_normal = gl_NormalMatrix * local_normal;
    vec3 world_tangent = gl_NormalMatrix * local_tangent;
    vec3 world_binormal = gl_NormalMatrix * local_binormal;
    if (!ApplyDeformation) {
        result.deformed_world_pos = world_pos;
        result.deformed_eye_pos = world_pos * view_transform;
        result.deformed_world_normal = world_normal;
        result.deformed_world_tangent = world_tangent;
        result.deformed_world_binormal = world_binormal;
        return result;
    }
    vec4 q = world_pos * WorldToDeformationTransform;
    vec4 deformed;
    mat3 R;
    if (DeformType == 0) {
        float angle = radians(clamp(q.x + 0.5, 0.0, 1.0) * Amplitude * 360.0);
        float c = cos(angle);
        float s = sin(angle);
        R = mat3(1.0, 0.0, 0.0,
                 0.0, c, s,
                 0.0, -s, c);
        deformed = vec4(R * q.xyz, 1.0);
    } else {
        deformed = q;
        float xs = clamp(q.x, -0.5, 0.5);
        if (DeformType == 1) {
            deformed.z -= Amplitude * (1.25 - 5.0 * xs * xs);
        } else {
            float a = Amplitude > 0.0 ? 100.0 : 3.6;
            deformed.z *= Amplitude * (0.25 * a - a * xs * xs) + 1.0;
        }
        float theta = atan(1.0, -10.0 * Amplitude * xs) - radians(90.0);
        float c = cos(theta);
        float s = sin(theta);
        R = mat3(c, 0.0, s,
                 0.0, 1.0, 0.0,
                 -s, 0.0, c);
    }
    result.deformed_world_normal = R * world_normal;
    result.deformed_world_tangent = R * world_tangent;
    result.deformed_world_binormal = R * world_binormal;
    result.deformed_world_pos = deformed * DeformationToWorldTransform;
    result.deformed_eye_pos = result.deformed_world_pos * view_transform;
    return result;
}
)";
}

}  // namespace tolvek
