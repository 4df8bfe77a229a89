#include "plugin/deliverable/control_point_param_values.h"

#include <algorithm>
#include <cmath>

#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/params/control_point_params.h"
#include "plugin/param_time_variance.h"

namespace {

// A typed value this close to the point's own coordinate moves nothing.
constexpr float kSameCoordinate = 1e-6f;

// The depth axis scales with the width.
float axis_extent(LayerSize layer, int axis) {
  return static_cast<float>(axis == 1 ? layer.height : layer.width);
}

float param_value(LayerSize layer, int axis, float grid_coordinate) {
  return 0.5f * axis_extent(layer, axis) * grid_coordinate;
}

float grid_coordinate(LayerSize layer, int axis, float value) {
  return 2.0f * value / axis_extent(layer, axis);
}

void mark_changed(PF_ParamDef& param) { param.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE; }

float coordinate_of(const CpHandle& point, int axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

bool is_unset_marker(float value) {
  return std::fabs(value - kControlPointUnsetMarker) <= kControlPointUnsetTolerance;
}

// Rows and columns of points that have parameters.
int rows_with_params(const ControlPointGrid& grid) {
  return std::min(grid.get_rows() + 1, static_cast<int>(EffectParamIndex::kControlPointRows));
}
int columns_with_params(const ControlPointGrid& grid) {
  return std::min(grid.get_cols() + 1, static_cast<int>(EffectParamIndex::kControlPointColumns));
}

}  // namespace

void write_control_point_params(PF_ParamDef* const params[], LayerSize layer, int r, int c,
                                const OD_Cp& cell) {
  if (r >= EffectParamIndex::kControlPointRows || c >= EffectParamIndex::kControlPointColumns)
    return;
  const CpHandle& point = cell.get_handle(kCpPosition);
  const std::array<int, 3> indices = get_control_point_param_index(r, c);
  for (int axis = 0; axis < 3; ++axis) {
    PF_ParamDef& param = *params[indices[axis]];
    param.u.fs_d.value = param_value(layer, axis, coordinate_of(point, axis));
    mark_changed(param);
  }
}

void write_all_control_point_params(PF_ParamDef* const params[], LayerSize layer,
                                    const ControlPointGrid& grid) {
  for (int r = 0; r < rows_with_params(grid); ++r)
    for (int c = 0; c < columns_with_params(grid); ++c)
      write_control_point_params(params, layer, r, c, ControlPointGrid::get_cell_at(grid, r, c));
}

void read_control_point_params(const PF_InData* in_data, std::int32_t plugin_id,
                               PF_ParamDef* const params[], LayerSize layer,
                               ControlPointGrid& grid) {
  for (int r = 0; r < rows_with_params(grid); ++r) {
    for (int c = 0; c < columns_with_params(grid); ++c) {
      const CpHandle& point = ControlPointGrid::get_cell_at(grid, r, c).get_handle(kCpPosition);
      const std::array<int, 3> indices = get_control_point_param_index(r, c);
      float moved[3];
      for (int axis = 0; axis < 3; ++axis) {
        moved[axis] = tolvek::is_effect_param_time_varying(in_data, plugin_id, indices[axis])
                          ? grid_coordinate(layer, axis,
                                            static_cast<float>(params[indices[axis]]->u.fs_d.value))
                          : coordinate_of(point, axis);
      }
      grid.move_handle_to(r, c, kMoveAllAxes, kCpPosition, true, moved[0], moved[1], moved[2]);
    }
  }
}

void set_control_point_from_params(PF_ParamDef* const params[], LayerSize layer,
                                   ControlPointGrid& stored, ControlPointGrid& working, int r,
                                   int c, int axis_lock, float x, float y, float z) {
  stored.move_handle_to(r, c, axis_lock, kCpPosition, true, grid_coordinate(layer, 0, x),
                        grid_coordinate(layer, 1, y), grid_coordinate(layer, 2, z));
  working = stored;
  mark_changed(*params[EffectParamIndex::kMeshDistortion]);
}

void apply_control_point_param_change(PF_ParamDef* const params[], LayerSize layer,
                                      ControlPointGrid& stored, ControlPointGrid& working,
                                      int index) {
  const std::optional<ControlPointCoordinate> coordinate = decode_control_point_param_index(index);
  if (!coordinate) return;
  const auto [r, c, axis] = *coordinate;
  const float value = static_cast<float>(params[index]->u.fs_d.value);

  if (is_unset_marker(value)) {
    ControlPointGrid lattice;
    lattice.init_lattice(stored.get_cols(), stored.get_rows());
    write_control_point_params(params, layer, r, c, ControlPointGrid::get_cell_at(lattice, r, c));
    stored = lattice;
    working = lattice;
    mark_changed(*params[EffectParamIndex::kMeshDistortion]);
    return;
  }

  const float current =
      coordinate_of(ControlPointGrid::get_cell_at(stored, r, c).get_handle(kCpPosition), axis);
  if (std::fabs(grid_coordinate(layer, axis, value) - current) <= kSameCoordinate) return;
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  xyz[axis] = value;
  set_control_point_from_params(params, layer, stored, working, r, c, axis + 1, xyz[0], xyz[1],
                                xyz[2]);
}
