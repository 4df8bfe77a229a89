#pragma once

namespace tolvek {

class PBO;

// Draws `triangle_count` triangles from a buffer of mesh vertices (see
// MeshVertex); shaders read the tangent and the binormal as texture
// coordinates 1 and 2. Leaves texture unit 0 active and no vertex array
// enabled or buffer bound, also when the draw fails.
void draw_triangle_array(PBO& vertices, int triangle_count);

}  // namespace tolvek
