#pragma once
// The control-point coordinates lie in one regular block in both parameter
// layouts, only starting at another index: the block's group start, then for
// each row a group (its start, three coordinates per column, its end), then
// the block's end.
#include <cstdint>

#include "plugin/control_point_param_index.h"

template <std::int32_t GroupStart>
struct ControlPointBlock {
  static constexpr std::int32_t kGridControlPoints = GroupStart;
  static constexpr std::int32_t kControlPointRows = tolvek::kControlPointParamRows;
  static constexpr std::int32_t kControlPointColumns = tolvek::kControlPointParamColumns;
  static constexpr std::int32_t kControlPointRowStride = tolvek::kControlPointParamRowStride;
  static constexpr std::int32_t control_point_row_start(std::int32_t row) {
    return kGridControlPoints + 1 + kControlPointRowStride * row;
  }
  // axis: 0 x, 1 y, 2 z
  static constexpr std::int32_t control_point(std::int32_t row, std::int32_t column,
                                              std::int32_t axis) {
    return control_point_row_start(row) + 1 + 3 * column + axis;
  }
  static constexpr std::int32_t control_point_row_end(std::int32_t row) {
    return control_point_row_start(row) + kControlPointRowStride - 1;
  }
  static constexpr std::int32_t kGridControlPointsEnd =
      control_point_row_end(kControlPointRows - 1) + 1;
};
