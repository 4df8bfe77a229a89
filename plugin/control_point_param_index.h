#pragma once
// The control-point coordinate parameters lie in one regular block in every
// parameter layout, only starting at another index: for each of 5 rows a
// group (its start, three coordinates per column of 5, its end). Code shared
// by the deliverables finds a point's parameters from the index of the
// block's first coordinate (row 0, column 0, x), which each layout gives.
#include <array>
#include <optional>

namespace tolvek {

constexpr int kControlPointParamRows = 5;
constexpr int kControlPointParamColumns = 5;
// A row's group start, its coordinates and its group end.
constexpr int kControlPointParamRowStride = 2 + 3 * kControlPointParamColumns;

struct ControlPointCoordinate {
  int row;
  int column;
  int axis;  // 0 x, 1 y, 2 z
};

// The x, y and z parameters of the point in row r, column c (0 to 4 each).
constexpr std::array<int, 3> control_point_param_indices(int first, int r, int c) {
  const int x = first + kControlPointParamRowStride * r + 3 * c;
  return {x, x + 1, x + 2};
}

// Empty for an index outside the block and for the row groups' starts and
// ends within it.
constexpr std::optional<ControlPointCoordinate> decode_control_point_param_index(int first,
                                                                                 int index) {
  const int k = index - first;
  if (k < 0) return std::nullopt;
  const int row = k / kControlPointParamRowStride;
  const int within = k % kControlPointParamRowStride;
  const ControlPointCoordinate coordinate{row, within / 3, within % 3};
  if (row >= kControlPointParamRows || coordinate.column >= kControlPointParamColumns)
    return std::nullopt;
  return coordinate;
}

}  // namespace tolvek
