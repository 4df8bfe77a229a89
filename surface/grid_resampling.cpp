/*
 * Resamples a grid by evaluating the old surface at an evenly spaced lattice of the new counts.
 * Each new cell takes the surface point, and its handles lie a third of a patch along the partial
 * derivatives. Evaluation runs in pixels of a 500-pixel layer and is scaled back to grid units.
 * Grids small in both directions are refitted before the result replaces *this.
 */
#include "surface/grid_resampling.h"

#include <algorithm>
#include <stdexcept>

#include "surface/grid_refit.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

// The surface is sampled in pixels of a square layer of this size.
constexpr unsigned kLayerSize = 500;
// 500 pixels map to 2 grid units, so a point at 250 pixels lands at 1.0.
constexpr double kToGridUnits = 2.0 / kLayerSize;
// Grids below this count in both directions are refitted.
constexpr int kRefitBelow = 4;

float lattice_parameter(int k, int count) {
  return std::clamp(static_cast<float>(k) / static_cast<float>(count), 1.0f / 8388608.0f,
                    0.9999999f);
}

void place(CpHandle& handle, const Vec3f& pixels) {
  handle.enabled = true;
  const Vec3f p = scaled(pixels, kToGridUnits);
  handle.x = p.x;
  handle.y = p.y;
  handle.z = p.z;
}

}  // namespace

namespace tolvek {

// cols × rows × 3 is a multiple of both counts. For 2 × 5 it gives 30, and i/5 equals 6i/30. The
// floor of 12 applies to grids such as 1 × 1, which would otherwise give only 3.
int resampling_sample_count(int cols, int rows) { return std::max(12, cols * rows * 3); }

void sample_grid_surface(const ControlPointGrid& old, int cols, int rows,
                         ControlPointGrid& sampled) {
  if (!valid_grid_counts(cols, rows))
    throw std::invalid_argument("grid counts must lie between 1 and 20");
  OndrafelMeshKnots knots(old, resampling_sample_count(cols, rows));
  knots.scale_to_layer(kLayerSize, kLayerSize);
  // The old grid is not read past this point, so it may be the sampled one.
  sampled = ControlPointGrid{};
  sampled.cols = cols;
  sampled.rows = rows;
  // A third of a patch in parameter. With 4 columns su is 1/12, so the +u handle sits at the
  // position plus du/12.
  const float su = 1.0f / static_cast<float>(cols * 3);
  const float sv = 1.0f / static_cast<float>(rows * 3);
  for (int i = 0; i <= rows; ++i) {
    const float v = lattice_parameter(i, rows);
    for (int j = 0; j <= cols; ++j) {
      const float u = lattice_parameter(j, cols);
      const SurfaceSample s = knots.evaluate(u, v);
      const Vec3f along_u = scaled(s.du, su);
      const Vec3f along_v = scaled(s.dv, sv);
      // Row-major index with cols + 1 cells per row, the same as get_cell_at computes.
      OD_Cp& cell = sampled.get_cell(i * (cols + 1) + j);
      place(cell.edit_handle(kCpPosition), s.position);
      // The outward handles are skipped on the border (+u on the last column, −u on the first, and
      // likewise for v), so they stay disabled from the reset.
      if (j < cols) place(cell.edit_handle(kCpPlusU), s.position + along_u);
      if (j > 0) place(cell.edit_handle(kCpMinusU), s.position - along_u);
      if (i < rows) place(cell.edit_handle(kCpPlusV), s.position + along_v);
      if (i > 0) place(cell.edit_handle(kCpMinusV), s.position - along_v);
    }
  }
}

}  // namespace tolvek

void ControlPointGrid::init_resampled(const ControlPointGrid& old, int new_cols, int new_rows) {
  // The grid is built in a local so that old, which may be *this, stays intact through both the
  // sampling and the refit.
  ControlPointGrid grid;
  tolvek::sample_grid_surface(old, new_cols, new_rows, grid);
  // Refit only when both counts are below 4: a 3 × 3 grid is refitted, a 3 × 5 grid is not.
  if (new_cols < kRefitBelow && new_rows < kRefitBelow) tolvek::refit_to_surface(grid, old);
  *this = grid;
}
