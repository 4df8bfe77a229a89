#pragma once
// How automatic tangents bend and size the handles they derive.
#include <cstdint>

struct AutoTangentSettings {
  bool enabled = false;
  bool mirror_u = false;  // negate the u edge angle at the last column
  bool mirror_v = false;  // negate the v edge angle at the last row
  std::uint8_t reserved[5]{};
  double size = 1.0;          // 1.0 puts a handle a third of the patch span away
  double u_edge_angle = 0.0;  // degrees, first and last column
  double u_interior_angle = 0.0;
  double v_edge_angle = 0.0;  // degrees, first and last row
  double v_interior_angle = 0.0;
};
static_assert(sizeof(AutoTangentSettings) == 48, "no hidden padding");
