/*
 * Helpers the grid tests use to build a lattice grid and to compare grids exactly. Floats are
 * compared by bit pattern through memcmp, so 0.0f and -0.0f differ and a NaN equals an identical
 * NaN, which == would not give. The comparisons nest from handle to cell to whole grid, and each
 * returns false at the first difference.
 */
#pragma once
// Small builders and exact comparisons shared by the grid tests.
#include <cstring>

#include "surface/control_point_grid.h"

inline ControlPointGrid make_lattice(int cols, int rows) {
  ControlPointGrid grid;
  grid.init_lattice(cols, rows);
  return grid;
}

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool same_handle(const CpHandle& a, const CpHandle& b) {
  return a.enabled == b.enabled && a.selected == b.selected && same_bits(a.x, b.x) &&
         same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

inline bool same_cell(const OD_Cp& a, const OD_Cp& b) {
  if (a.locked != b.locked || a.any_selected != b.any_selected) return false;
  for (int s = 0; s < kCpSlotCount; ++s)
    if (!same_handle(a.handles[s], b.handles[s])) return false;
  return true;
}

// Every field of the two values bit for bit (padding aside).
inline bool same_bytes(const ControlPointGrid& a, const ControlPointGrid& b) {
  // Walks all kGridCellCapacity cells, not only cols × rows of them, so cells outside the active
  // grid must match too.
  for (int i = 0; i < kGridCellCapacity; ++i)
    if (!same_cell(a.cells[i], b.cells[i])) return false;
  const AutoTangentSettings& s = a.auto_tangents;
  const AutoTangentSettings& t = b.auto_tangents;
  return a.cols == b.cols && a.rows == b.rows && s.enabled == t.enabled &&
         s.mirror_u == t.mirror_u && s.mirror_v == t.mirror_v && s.size == t.size &&
         s.u_edge_angle == t.u_edge_angle && s.u_interior_angle == t.u_interior_angle &&
         s.v_edge_angle == t.v_edge_angle && s.v_interior_angle == t.v_interior_angle &&
         same_bits(a.aspect[0], b.aspect[0]) && same_bits(a.aspect[1], b.aspect[1]) &&
         same_bits(a.aspect[2], b.aspect[2]);
}
