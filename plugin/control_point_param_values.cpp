/*
 * Converts between grid coordinates and control-point parameter values in layer pixels. It writes
 * the positions of the grid's mirrored points into the parameter block. The writers use
 * control_point_param_indices to find a point's three parameters from the block's first index, and
 * they skip points outside the 5 x 5 block.
 */
#include "plugin/control_point_param_values.h"

#include <algorithm>

#include "plugin/control_point_param_index.h"

namespace tolvek {
namespace {

float axis_extent(LayerSize layer, int axis) {
  // Axis 1 scales with the height; axes 0 and 2 scale with the width.
  return static_cast<float>(axis == 1 ? layer.height : layer.width);
}

float coordinate_of(const CpHandle& point, int axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

}  // namespace

float control_point_param_value(LayerSize layer, int axis, float grid_coordinate) {
  // On a 1000-wide layer, grid x 0.5 gives 0.5 · 1000 · 0.5 = 250.
  return 0.5f * axis_extent(layer, axis) * grid_coordinate;
}

float control_point_grid_coordinate(LayerSize layer, int axis, float value) {
  // The inverse of the line above: 250 on a 1000-wide layer gives 0.5.
  return 2.0f * value / axis_extent(layer, axis);
}

int control_point_rows_with_params(const ControlPointGrid& grid) {
  // get_rows() plus one, capped at 5: 3 gives 4, and 6 gives 5.
  return std::min(grid.get_rows() + 1, kControlPointParamRows);
}

int control_point_columns_with_params(const ControlPointGrid& grid) {
  return std::min(grid.get_cols() + 1, kControlPointParamColumns);
}

void write_control_point_params(PF_ParamDef* const params[], int first, LayerSize layer, int r,
                                int c, const OD_Cp& cell) {
  // Rows or columns of 5 or more have no parameters and are left alone.
  if (r >= kControlPointParamRows || c >= kControlPointParamColumns) return;
  const CpHandle& point = cell.get_handle(kCpPosition);
  const std::array<int, 3> indices = control_point_param_indices(first, r, c);
  for (int axis = 0; axis < 3; ++axis) {
    PF_ParamDef& param = *params[indices[axis]];
    param.u.fs_d.value = control_point_param_value(layer, axis, coordinate_of(point, axis));
    // The change flag is added to any flags already set, so the host takes up the written value.
    param.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
  }
}

void write_all_control_point_params(PF_ParamDef* const params[], int first, LayerSize layer,
                                    const ControlPointGrid& grid) {
  // Each mirrored point is written from the cell at the same row and column.
  for (int r = 0; r < control_point_rows_with_params(grid); ++r)
    for (int c = 0; c < control_point_columns_with_params(grid); ++c)
      write_control_point_params(params, first, layer, r, c,
                                 ControlPointGrid::get_cell_at(grid, r, c));
}

}  // namespace tolvek
