#pragma once
// Index list of the regular tessellation grid: two triangles per quad.
#include <cstdint>

namespace tolvek {

// For a grid of `columns` vertices per row and `rows` rows, writes
// 2 × (columns - 1) × (rows - 1) triangles, quads row by row, both triangles
// of a quad with the same winding. `out` holds 6 indices per quad.
void make_grid_triangle_indices(std::int32_t* out, int columns, int rows);

}  // namespace tolvek
