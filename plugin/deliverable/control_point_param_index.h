#pragma once
// Where the coordinates of the first 5 x 5 grid points sit among the
// deliverable's parameters, and back.
#include <array>
#include <optional>

#include "plugin/deliverable/params/effect_param_index.h"

struct ControlPointCoordinate {
  int row;
  int column;
  int axis;  // 0 x, 1 y, 2 z
};

// The x, y and z parameters of the point in row r, column c (0 to 4 each).
constexpr std::array<int, 3> get_control_point_param_index(int r, int c) {
  return {EffectParamIndex::control_point(r, c, 0), EffectParamIndex::control_point(r, c, 1),
          EffectParamIndex::control_point(r, c, 2)};
}

// Empty for an index outside the block and for the row groups' starts and
// ends within it.
constexpr std::optional<ControlPointCoordinate> decode_control_point_param_index(int index) {
  const int k = index - EffectParamIndex::control_point(0, 0, 0);
  if (k < 0) return std::nullopt;
  const int row = k / EffectParamIndex::kControlPointRowStride;
  const int within = k % EffectParamIndex::kControlPointRowStride;
  const ControlPointCoordinate coordinate{row, within / 3, within % 3};
  if (row >= EffectParamIndex::kControlPointRows ||
      coordinate.column >= EffectParamIndex::kControlPointColumns)
    return std::nullopt;
  return coordinate;
}
