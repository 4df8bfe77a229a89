#pragma once
// One vertex of the tessellated mesh, 56 bytes, as the final capture pass
// writes it and the mesh draw reads it; the CPU surface frame that the GPU
// is checked against has the same layout.

#include "surface/vec3f.h"

namespace tolvek {

struct MeshVertex {
  Vec3f position;  // displaced surface point, in layer pixels
  // Texture coordinate: the surface parameters (s, t) in [0, 1].
  float u = 0.0f;
  float v = 0.0f;
  Vec3f normal;    // shading normal, not normalised
  Vec3f tangent;   // zero on side walls
  Vec3f binormal;  // zero on side walls
};
static_assert(sizeof(MeshVertex) == 56, "the captured mesh-vertex format");

}  // namespace tolvek
