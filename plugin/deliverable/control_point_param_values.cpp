/*
 * Ties the deliverable's control-point parameter block, which starts at kFirstControlPointParam,
 * to the shared routines, and moves grid points when those parameters change.
 * read_control_point_params folds animated values into a grid. apply_control_point_param_change
 * handles one user edit: it either resets the stored grid to a default lattice on the unset
 * marker, or moves one axis through set_control_point_from_params. Edits are made to the stored
 * grid, which is then copied over the working grid. The mesh-distortion parameter is flagged
 * changed so the host takes the new grid value.
 */
#include "plugin/deliverable/control_point_param_values.h"

#include <cmath>

#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/params/control_point_params.h"
#include "plugin/param_time_variance.h"

namespace {

// A typed value this close to the point's own coordinate moves nothing.
constexpr float kSameCoordinate = 1e-6f;

using tolvek::control_point_grid_coordinate;

// The host only takes a parameter's new value when this flag is set.
void mark_changed(PF_ParamDef& param) { param.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE; }

float coordinate_of(const CpHandle& point, int axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

// The parameter's default is the marker, so a value within the tolerance of it means the user
// reset the field.
bool is_unset_marker(float value) {
  return std::fabs(value - kControlPointUnsetMarker) <= kControlPointUnsetTolerance;
}

}  // namespace

void write_control_point_params(PF_ParamDef* const params[], LayerSize layer, int r, int c,
                                const OD_Cp& cell) {
  tolvek::write_control_point_params(params, kFirstControlPointParam, layer, r, c, cell);
}

void write_all_control_point_params(PF_ParamDef* const params[], LayerSize layer,
                                    const ControlPointGrid& grid) {
  tolvek::write_all_control_point_params(params, kFirstControlPointParam, layer, grid);
}

void read_control_point_params(const PF_InData* in_data, std::int32_t plugin_id,
                               PF_ParamDef* const params[], LayerSize layer,
                               ControlPointGrid& grid) {
  // Only the points that have parameters are visited; the rest of the grid is left untouched.
  for (int r = 0; r < tolvek::control_point_rows_with_params(grid); ++r) {
    for (int c = 0; c < tolvek::control_point_columns_with_params(grid); ++c) {
      const CpHandle& point = ControlPointGrid::get_cell_at(grid, r, c).get_handle(kCpPosition);
      const std::array<int, 3> indices = get_control_point_param_index(r, c);
      float moved[3];
      for (int axis = 0; axis < 3; ++axis) {
        // A stream that is not animated keeps the point's current coordinate. A typed but static
        // value therefore does not override a point moved in the grid. Parameter values are
        // converted from layer pixels to grid units.
        moved[axis] =
            tolvek::is_effect_param_time_varying(in_data, plugin_id, indices[axis])
                ? control_point_grid_coordinate(
                      layer, axis, static_cast<float>(params[indices[axis]]->u.fs_d.value))
                : coordinate_of(point, axis);
      }
      grid.move_handle_to(r, c, kMoveAllAxes, kCpPosition, true, moved[0], moved[1], moved[2]);
    }
  }
}

void set_control_point_from_params(PF_ParamDef* const params[], LayerSize layer,
                                   ControlPointGrid& stored, ControlPointGrid& working, int r,
                                   int c, int axis_lock, float x, float y, float z) {
  stored.move_handle_to(
      r, c, axis_lock, kCpPosition, true, control_point_grid_coordinate(layer, 0, x),
      control_point_grid_coordinate(layer, 1, y), control_point_grid_coordinate(layer, 2, z));
  // The working grid is replaced wholesale, so anything held only in it is lost.
  working = stored;
  mark_changed(*params[EffectParamIndex::kMeshDistortion]);
}

void apply_control_point_param_change(PF_ParamDef* const params[], LayerSize layer,
                                      ControlPointGrid& stored, ControlPointGrid& working,
                                      int index) {
  // Indices outside the block, and the row groups' start and end entries, decode to nothing and
  // are ignored.
  const std::optional<ControlPointCoordinate> coordinate = decode_control_point_param_index(index);
  if (!coordinate) return;
  const auto [r, c, axis] = *coordinate;
  const float value = static_cast<float>(params[index]->u.fs_d.value);

  // The reset affects the whole grid, not just this point: a fresh lattice of the stored grid's
  // size replaces both grids.
  if (is_unset_marker(value)) {
    ControlPointGrid lattice;
    lattice.init_lattice(stored.get_cols(), stored.get_rows());
    // Only point (r, c) has its parameters rewritten from the lattice, so the edited field no
    // longer holds the marker.
    write_control_point_params(params, layer, r, c, ControlPointGrid::get_cell_at(lattice, r, c));
    stored = lattice;
    working = lattice;
    mark_changed(*params[EffectParamIndex::kMeshDistortion]);
    return;
  }

  const float current =
      coordinate_of(ControlPointGrid::get_cell_at(stored, r, c).get_handle(kCpPosition), axis);
  // The comparison is done in grid units. Per the header's mapping, on a 1920-wide layer a typed x
  // of 480 becomes X = 0.5, and nothing moves if the point is already within 1e-6 of that. This
  // absorbs echoes of values the plug-in wrote itself.
  if (std::fabs(control_point_grid_coordinate(layer, axis, value) - current) <= kSameCoordinate)
    return;
  // Only the edited axis carries a value. The lock passed is axis + 1 (x gives 1, z gives 3), and
  // the other two components stay zero.
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  xyz[axis] = value;
  set_control_point_from_params(params, layer, stored, working, r, c, axis + 1, xyz[0], xyz[1],
                                xyz[2]);
}
