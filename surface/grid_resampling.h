#pragma once
// A grid of new counts sampled from an old grid's surface, so that changing
// the number of rows or columns keeps the shape the user has built.
#include "surface/control_point_grid.h"

namespace tolvek {

// Samples of the old surface's basis tables when resampling to cols × rows:
// a multiple of both counts, so that every new lattice parameter falls on a
// table row, and at least 12.
int resampling_sample_count(int cols, int rows);

// The old surface sampled at a cols × rows lattice, without the refit:
// points on the surface, handles a third of a patch along its slopes, the
// outward handles at the border cleared. Border cells sit just inside the
// parameter range, at 2^-23 and 0.9999999.
void sample_grid_surface(const ControlPointGrid& old, int cols, int rows,
                         ControlPointGrid& sampled);

}  // namespace tolvek
