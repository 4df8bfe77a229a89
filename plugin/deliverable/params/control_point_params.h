#pragma once
// The control-point coordinate parameters: one float slider per axis of each
// point of a 5 x 5 block, grouped by row.
#include <array>
#include <cstdint>
#include <string>

// Every coordinate starts at this value. A coordinate still holding it (within
// kControlPointUnsetTolerance) has not been set by the user, and the grid's own
// point stands in for it.
constexpr float kControlPointUnsetMarker = 0.000143f;
constexpr double kControlPointUnsetTolerance = 0.000001;

// Disk ids of the x, y and z parameters of the point in `row`, `column`.
std::array<std::int32_t, 3> get_control_point_disk_ids(int row, int column);

// "R<row+1>-P<column+1> Position X" (Y, Z for axis 1, 2).
std::string control_point_label(int row, int column, int axis);
