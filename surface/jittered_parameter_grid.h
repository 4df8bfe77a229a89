#pragma once
// The (u, v) parameters of the regular tessellation grid. Interior vertices
// are jittered a little so that the tessellation does not line up with
// features of the surface; the border stays exact so the outline is clean.

namespace tolvek {

// Writes columns × rows (u, v) pairs, row by row, into `out` (2 floats per
// vertex). The jitter comes from a fresh fixed-seed generator, so the same
// sizes always give the same grid.
void make_jittered_parameter_grid(int columns, int rows, float* out);

}  // namespace tolvek
