/*
 * Emits six indices per quad of a row-major vertex grid, splitting each quad along its k + 1 to k
 * + columns diagonal.
 */
#include "surface/grid_triangle_indices.h"

namespace tolvek {

void make_grid_triangle_indices(std::int32_t* out, int columns, int rows) {
  for (int i = 0; i + 1 < rows; ++i) {
    for (int j = 0; j + 1 < columns; ++j) {
      const std::int32_t k = i * columns + j;
      // With columns 3, the quad at k 0 gives the triangles 0, 1, 3 and 1, 4, 3.
      const std::int32_t quad[6] = {k, k + 1, k + columns, k + 1, k + columns + 1, k + columns};
      for (std::int32_t index : quad) *out++ = index;
    }
  }
}

}  // namespace tolvek
