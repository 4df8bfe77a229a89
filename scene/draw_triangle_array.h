#pragma once

namespace tolvek {

class PBO;

// Bytes per mesh vertex: position (3 floats), texture coordinates (2),
// normal (3), tangent (3), binormal (3). Shaders read the tangent and the
// binormal as texture coordinates 1 and 2.
constexpr int kMeshVertexStride = 56;

// Draws `triangle_count` triangles from a buffer of mesh vertices. Leaves
// texture unit 0 active and no vertex array enabled or buffer bound, also
// when the draw fails.
void draw_triangle_array(PBO& vertices, int triangle_count);

}  // namespace tolvek
