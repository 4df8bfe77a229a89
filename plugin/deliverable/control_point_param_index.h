#pragma once
// Where the coordinates of the first 5 x 5 grid points sit among the
// deliverable's parameters, and back.
#include <array>
#include <optional>

#include "plugin/control_point_param_index.h"
#include "plugin/deliverable/params/effect_param_index.h"

using tolvek::ControlPointCoordinate;

constexpr int kFirstControlPointParam = EffectParamIndex::control_point(0, 0, 0);

// The x, y and z parameters of the point in row r, column c (0 to 4 each).
constexpr std::array<int, 3> get_control_point_param_index(int r, int c) {
  return tolvek::control_point_param_indices(kFirstControlPointParam, r, c);
}

// Empty for an index outside the block and for the row groups' starts and
// ends within it.
constexpr std::optional<ControlPointCoordinate> decode_control_point_param_index(int index) {
  return tolvek::decode_control_point_param_index(kFirstControlPointParam, index);
}
