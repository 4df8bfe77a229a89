/*
 * Tests the auto-tangent pass, which re-places each grid point's u and v handles from its
 * neighbouring points, and the compute_tangent_direction function under it. Grids come from
 * make_lattice. A pass runs either through copy_with_auto_tangents into a fresh grid with unit
 * aspect, or in place through the static apply_auto_tangents on a grid's cells and counts. The
 * checks cover the default settings, scaling by size, edge and interior angles with mirroring,
 * locked cells, the disabled case, repeat runs and coinciding points.
 */
#include "surface/auto_tangents.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/grid_test_support.h"
#include "surface/control_point_grid.h"

namespace {

// Only enabled is set and every other field keeps its default; the first test expects those
// defaults to rebuild the lattice's own handles.
AutoTangentSettings enabled_settings() {
  AutoTangentSettings s;
  s.enabled = true;
  return s;
}

// Copies grid into a fresh one with aspect 1, 1, 1 and the given settings, which
// copy_with_auto_tangents applies during the copy.
ControlPointGrid with_auto_tangents(const ControlPointGrid& grid, const AutoTangentSettings& s) {
  ControlPointGrid out;
  out.copy_with_auto_tangents(grid, 1.0, 1.0, 1.0, s);
  return out;
}

void expect_handle_at(const CpHandle& h, float x, float y, float z) {
  EXPECT_NEAR(h.x, x, 1e-6);
  EXPECT_NEAR(h.y, y, 1e-6);
  EXPECT_NEAR(h.z, z, 1e-6);
}

// Evenly spaced flat points at default size give back the lattice's handles, each a third of a
// patch from its point, for sizes from one patch up to 20 by 20.
TEST(AutoTangents, ReproduceTheLatticeExactlyAtSizeOneWithoutAngles) {
  for (const auto& [cols, rows] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 5},
                                   std::pair{7, 1}, std::pair{13, 17}, std::pair{20, 20}}) {
    const ControlPointGrid lattice = make_lattice(cols, rows);
    const ControlPointGrid derived = with_auto_tangents(lattice, enabled_settings());
    // Outward handles at the border get a position too but stay disabled.
    for (int i = 0; i < kGridCellCapacity; ++i) {
      const OD_Cp& a = lattice.get_cell_const(i);
      const OD_Cp& b = derived.get_cell_const(i);
      EXPECT_EQ(a.any_selected, b.any_selected);
      for (int slot = 0; slot < kCpSlotCount; ++slot) {
        EXPECT_EQ(a.handles[slot].enabled, b.handles[slot].enabled);
        // Inside the grid only enabled slots are compared; cells from get_cell_count on must keep
        // every slot.
        if (a.handles[slot].enabled || i >= lattice.get_cell_count()) {
          EXPECT_TRUE(same_handle(a.handles[slot], b.handles[slot]))
              << cols << " x " << rows << " cell " << i << " slot " << slot;
        }
      }
    }
  }
}

// Size scales each handle's offset from its point, so in a 3 by 2 lattice the +u offset of 2 / 9
// becomes 4 / 9. Slot 0 is the point itself, so the loop starts at 1.
TEST(AutoTangents, SizeTwoDoublesEveryDistance) {
  const ControlPointGrid lattice = make_lattice(3, 2);
  AutoTangentSettings s = enabled_settings();
  s.size = 2.0;
  const ControlPointGrid derived = with_auto_tangents(lattice, s);
  for (int i = 0; i < lattice.get_cell_count(); ++i) {
    const OD_Cp& a = lattice.get_cell_const(i);
    const OD_Cp& b = derived.get_cell_const(i);
    for (int slot = 1; slot < kCpSlotCount; ++slot) {
      if (!a.handles[slot].enabled) continue;
      EXPECT_NEAR(b.handles[slot].x - b.handles[0].x, 2.0 * (a.handles[slot].x - a.handles[0].x),
                  1e-6);
      EXPECT_NEAR(b.handles[slot].y - b.handles[0].y, 2.0 * (a.handles[slot].y - a.handles[0].y),
                  1e-6);
    }
  }
}

// A u edge angle of 90 degrees turns the first column's +u handle from +x to -z and places its -u
// handle at +z. The last column's outward +u handle turns the same way, or to +z under mirror_u,
// and the middle column keeps its flat +x handle.
TEST(AutoTangents, EdgeAngleTurnsFirstColumnDownAndMirrorTurnsLastColumnUp) {
  const int cols = 2, rows = 2;
  // The square is 2 wide over 2 columns, so a third of a patch is 1 / 3.
  const float su = 2.0f / 6.0f;
  for (bool mirror : {false, true}) {
    AutoTangentSettings s = enabled_settings();
    s.u_edge_angle = 90.0;
    s.mirror_u = mirror;
    const ControlPointGrid grid = with_auto_tangents(make_lattice(cols, rows), s);
    for (int j = 0; j <= rows; ++j) {
      const OD_Cp& first = grid.get_cell_const(j * (cols + 1));
      const CpHandle& p = first.handles[0];
      expect_handle_at(first.handles[kCpPlusU], p.x, p.y, -su);
      expect_handle_at(first.handles[kCpMinusU], p.x, p.y, su);
      EXPECT_FALSE(first.handles[kCpMinusU].enabled);  // positioned, still disabled
      const OD_Cp& last = grid.get_cell_const(j * (cols + 1) + cols);
      const CpHandle& q = last.handles[0];
      expect_handle_at(last.handles[kCpPlusU], q.x, q.y, mirror ? su : -su);
      const OD_Cp& middle = grid.get_cell_const(j * (cols + 1) + 1);
      expect_handle_at(middle.handles[kCpPlusU], middle.handles[0].x + su, middle.handles[0].y,
                       0.0f);
    }
  }
}

TEST(AutoTangents, VEdgeAngleAndMirrorActOnFirstAndLastRow) {
  // One row, so a third of the full height 2.
  const float sv = 2.0f / 3.0f;
  AutoTangentSettings s = enabled_settings();
  s.v_edge_angle = 90.0;
  s.mirror_v = true;
  const ControlPointGrid grid = with_auto_tangents(make_lattice(1, 1), s);
  // dv = +y rotated by 90 degrees about +x gives +z; the mirrored last row -z.
  const OD_Cp& bottom = grid.get_cell_const(0);
  expect_handle_at(bottom.handles[kCpPlusV], -1.0f, -1.0f, sv);
  const OD_Cp& top = grid.get_cell_const(2);
  expect_handle_at(top.handles[kCpPlusV], -1.0f, 1.0f, -sv);
}

// Interior angles turn the inward u handle of every point off the first and last column, points on
// the border rows included, and the same holds for v handles and rows. Border columns keep their u
// handles exactly, and border rows their v handles.
TEST(AutoTangents, InteriorAnglesLeaveTheBorderLinesAlone) {
  const ControlPointGrid lattice = make_lattice(3, 3);
  AutoTangentSettings s = enabled_settings();
  s.u_interior_angle = 30.0;
  s.v_interior_angle = -45.0;
  const ControlPointGrid grid = with_auto_tangents(lattice, s);
  for (int j = 0; j <= 3; ++j)
    for (int k = 0; k <= 3; ++k) {
      const int i = j * 4 + k;
      const OD_Cp& a = lattice.get_cell_const(i);
      const OD_Cp& b = grid.get_cell_const(i);
      const bool u_edge = k == 0 || k == 3, v_edge = j == 0 || j == 3;
      // The last column and row have no enabled + handle, so their - handle is the inward one.
      const int u_slot = k < 3 ? kCpPlusU : kCpMinusU, v_slot = j < 3 ? kCpPlusV : kCpMinusV;
      EXPECT_EQ(same_handle(a.handles[u_slot], b.handles[u_slot]), u_edge) << i;
      EXPECT_EQ(same_handle(a.handles[v_slot], b.handles[v_slot]), v_edge) << i;
    }
  // 30 degrees about +y turns +x toward -z.
  const OD_Cp& c = grid.get_cell_const(5);
  // This is 2 / (3 * 3) for three columns; turned by 30 degrees, the offset is about 0.192 in x
  // and -0.111 in z.
  const double su = 2.0 / 9.0;
  expect_handle_at(c.handles[kCpPlusU], c.handles[0].x + su * std::cos(M_PI / 6), c.handles[0].y,
                   -su * std::sin(M_PI / 6));
}

// Cell 4 is the centre of the 3 by 3 points; size 2 would move its handles, but locked keeps them
// while unlocked cell 3 changes.
TEST(AutoTangents, LockedCellKeepsItsHandles) {
  ControlPointGrid grid = make_lattice(2, 2);
  grid.get_cell(4).locked = true;
  const ControlPointGrid before = grid;
  AutoTangentSettings s = enabled_settings();
  s.size = 2.0;
  ControlPointGrid::apply_auto_tangents(grid.cells, grid.cols, grid.rows, s);
  EXPECT_TRUE(same_cell(grid.get_cell_const(4), before.get_cell_const(4)));
  EXPECT_FALSE(same_cell(grid.get_cell_const(3), before.get_cell_const(3)));
}

// Default settings are disabled, so the size, angle and mirror here must do nothing, and cell 4's
// moved handle stays at x 7.
TEST(AutoTangents, DisabledChangesNothing) {
  ControlPointGrid grid = make_lattice(3, 2);
  grid.get_cell(4).handles[kCpPlusU].x = 7.0f;
  const ControlPointGrid before = grid;
  AutoTangentSettings s;
  s.size = 5.0;
  s.u_edge_angle = 45.0;
  s.mirror_v = true;
  ControlPointGrid::apply_auto_tangents(grid.cells, grid.cols, grid.rows, s);
  EXPECT_TRUE(same_bytes(grid, before));
}

// Points are moved off the flat lattice, and a second pass over the first pass's output must give
// the same bytes.
TEST(AutoTangents, ApplyingTwiceGivesTheSameHandles) {
  ControlPointGrid grid = make_lattice(4, 3);
  grid.get_cell(6).handles[0].z = 0.4f;
  grid.get_cell(7).handles[0].y += 0.2f;
  AutoTangentSettings s = enabled_settings();
  s.u_edge_angle = 10;
  s.v_interior_angle = 20;
  ControlPointGrid::apply_auto_tangents(grid.cells, grid.cols, grid.rows, s);
  const ControlPointGrid once = grid;
  ControlPointGrid::apply_auto_tangents(grid.cells, grid.cols, grid.rows, s);
  EXPECT_TRUE(same_bytes(grid, once));
}

// In a 2 by 1 lattice cell 1 is moved onto cell 0 at (-1, -1), so the first point's next neighbour
// is at zero distance.
TEST(AutoTangents, CoincidentNextPointCollapsesTheFirstColumnsHandles) {
  ControlPointGrid grid = make_lattice(2, 1);
  grid.get_cell(1).handles[0] = grid.get_cell(0).handles[0];  // next point onto the first
  ControlPointGrid::apply_auto_tangents(grid.cells, grid.cols, grid.rows, enabled_settings());
  const OD_Cp& first = grid.get_cell_const(0);
  expect_handle_at(first.handles[kCpPlusU], -1.0f, -1.0f, 0.0f);
  expect_handle_at(first.handles[kCpMinusU], -1.0f, -1.0f, 0.0f);
  // The interior point whose previous neighbour coincides points at the next.
  const OD_Cp& middle = grid.get_cell_const(1);
  // Cell 1 sits at (-1, -1) and its next neighbour, cell 2, at (1, -1); the +u handle lies 1 / 3
  // toward it.
  expect_handle_at(middle.handles[kCpPlusU], -1.0f + 1.0f / 3.0f, -1.0f, 0.0f);
}

struct DirectionCase {
  const char* what;
  Vec3f a, p, b, expected;
};

// Collinear points give the unit vector from a toward b, such as t = 1 / sqrt(3) on the diagonal.
// A bend gives the direction across the bisector, with h = sqrt(1 / 2) for a right angle. A
// coinciding previous point falls back to the next.
TEST(TangentDirection, CollinearBendAndCoincidentPoints) {
  const float h = std::sqrt(0.5f);
  const float t = 1 / std::sqrt(3.0f);
  const DirectionCase cases[] = {
      {"collinear", {-1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {1, 0, 0}},
      {"collinear off axis", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {t, t, t}},
      {"right-angle bend", {-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {h, h, 0}},
      {"bend the other way", {-1, 0, 0}, {0, 0, 0}, {0, -2, 0}, {h, -h, 0}},
      {"bend in the xz plane", {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {h, 0, h}},
      {"previous coincides", {2, 2, 0}, {2, 2, 0}, {2, 5, 0}, {0, 1, 0}},
      {"all coincide", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const DirectionCase& c : cases) {
    const Vec3f d = compute_tangent_direction(c.a, c.p, c.b);
    EXPECT_NEAR(d.x, c.expected.x, 1e-6) << c.what;
    EXPECT_NEAR(d.y, c.expected.y, 1e-6) << c.what;
    EXPECT_NEAR(d.z, c.expected.z, 1e-6) << c.what;
  }
}

// For a general bend, the result must lie across the bisector of the two unit offsets, in their
// plane, have unit length and point from a toward b.
TEST(TangentDirection, BendIsPerpendicularToTheBisectorInThePlane) {
  const Vec3f a{-1, 0.2f, 0.1f}, p{0, 0, 0}, b{0.4f, 1.0f, -0.3f};
  const Vec3f d = compute_tangent_direction(a, p, b);
  const Vec3f ua = unit(a - p), ub = unit(b - p);
  EXPECT_NEAR(dot(d, ua + ub), 0.0, 1e-6);        // across the bisector
  EXPECT_NEAR(dot(d, cross(ua, ub)), 0.0, 1e-6);  // in the plane
  EXPECT_NEAR(dot(d, d), 1.0, 1e-6);
  EXPECT_GT(dot(d, b - a), 0.0f);
}

}  // namespace
