/*
 * Builds the Grid Control Points parameters: an outer group holding, for each of 5 rows, a row
 * group of 5 points with one float slider per axis. That makes 87 entries in all: 75 sliders, five
 * row start and end pairs, and the outer start and end.
 */
#include "plugin/deliverable/params/control_point_params.h"

#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

namespace {
constexpr int kRows = 5;
constexpr int kColumns = 5;
constexpr const char* kAxisLabels[3] = {"Position X", "Position Y", "Position Z"};
constexpr tolvek::ValueRange kAxisRanges[3] = {{-5000, 5000}, {-5000, 5000}, {-2000, 2000}};
}  // namespace

// Ids step by 3 per column and by 17 per row: row 1, column 2 gives 68 + 17 + 6 = 91, so {91, 92,
// 93}.
std::array<std::int32_t, 3> get_control_point_disk_ids(int row, int column) {
  const std::int32_t x = 68 + 17 * row + 3 * column;
  return {x, x + 1, x + 2};
}

std::string control_point_label(int row, int column, int axis) {
  return "R" + std::to_string(row + 1) + "-P" + std::to_string(column + 1) + " " +
         kAxisLabels[axis];
}

PF_Err add_grid_control_points_params(PF_InData* in_data, PF_OutData*) {
  using tolvek::param_flags::kSupervise;
  tolvek::ParamAppender add(in_data);
  add.group_start("Grid Control Points", 66, 0);
  for (int row = 0; row < kRows; ++row) {
    add.group_start(("Row " + std::to_string(row)).c_str(), 67 + 7 * row, 0);
    for (int column = 0; column < kColumns; ++column) {
      const std::array<std::int32_t, 3> ids = get_control_point_disk_ids(row, column);
      for (int axis = 0; axis < 3; ++axis) {
        // Every slider starts at the unset marker and has equal valid and slider ranges; Z gets
        // the narrower ±2000.
        add.float_slider(control_point_label(row, column, axis).c_str(), ids[axis], kSupervise,
                         kAxisRanges[axis], kAxisRanges[axis], kControlPointUnsetMarker, 2);
      }
    }
    add.group_end(83 + 7 * row);
  }
  add.group_end(152);
  return add.result();
}
