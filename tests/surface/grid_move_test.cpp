/*
 * Exercises the two handle-moving methods of ControlPointGrid on small lattices from make_lattice.
 * move_handle_by shifts a slot by a delta and then reports the cell through a MoveNotifier;
 * move_handle_to places a slot at a target and takes no notifier. Each case builds a fresh grid,
 * moves one slot with a given axis lock and mirror flag, and compares handles or whole-grid bytes
 * with a copy taken before. Together the cases pin the lock codes, the mirror rule, locked cells
 * and unknown slots, the storage bounds, the notifier's arguments and failure, and the
 * auto-tangent rewrite after a move.
 */
#include <gtest/gtest.h>

#include <boost/function.hpp>

#include "support/grid_test_support.h"
#include "surface/control_point_grid.h"

namespace {

// A non-empty notifier that does nothing; an empty MoveNotifier throws after the move, as
// EmptyNotifierThrowsAfterTheGridChanged shows.
const MoveNotifier kIgnore = [](int, int, const OD_Cp&) {};

struct AxisLockCase {
  int lock;
  float dx, dy, dz;
};

TEST(Move, AxisLockKeepsOneComponent) {
  // Lock 0 moves all three components, while locks 1, 2 and 3 keep only x, y or z. The
  // unrecognised codes 4 and -1 behave like 0.
  for (const AxisLockCase& c :
       {AxisLockCase{0, 0.3f, 0.4f, 0.5f}, AxisLockCase{1, 0.3f, 0, 0}, AxisLockCase{2, 0, 0.4f, 0},
        AxisLockCase{3, 0, 0, 0.5f}, AxisLockCase{4, 0.3f, 0.4f, 0.5f},
        AxisLockCase{-1, 0.3f, 0.4f, 0.5f}}) {
    // A 2 × 2 lattice stores three cells per row, so cell 4 is row 1, column 1, the middle point.
    ControlPointGrid grid = make_lattice(2, 2);
    const CpHandle before = grid.get_cell_const(4).handles[0];
    grid.move_handle_by(4, c.lock, kCpPosition, false, 0.3f, 0.4f, 0.5f, kIgnore);
    const CpHandle& after = grid.get_cell_const(4).handles[0];
    EXPECT_EQ(after.x, before.x + c.dx) << "lock " << c.lock;
    EXPECT_EQ(after.y, before.y + c.dy) << "lock " << c.lock;
    EXPECT_EQ(after.z, before.z + c.dz) << "lock " << c.lock;
  }
}

TEST(Move, PointCarriesAllFiveHandlesEnabledOrNot) {
  ControlPointGrid grid = make_lattice(2, 2);
  const OD_Cp before = grid.get_cell_const(0);
  // Moving the position slot shifts all five handles by the same delta and leaves each enabled
  // flag as it was.
  grid.move_handle_by(0, 0, kCpPosition, false, 0.25f, -0.5f, 1.0f, kIgnore);
  for (int s = 0; s < kCpSlotCount; ++s) {
    const CpHandle& h = grid.get_cell_const(0).handles[s];
    EXPECT_EQ(h.x, before.handles[s].x + 0.25f) << s;
    EXPECT_EQ(h.y, before.handles[s].y - 0.5f) << s;
    EXPECT_EQ(h.z, before.handles[s].z + 1.0f) << s;
    EXPECT_EQ(h.enabled, before.handles[s].enabled) << s;
  }
}

TEST(Move, MirrorKeepsOppositeHandleSymmetric) {
  for (const auto& [slot, opposite] :
       {std::pair{kCpMinusU, kCpPlusU}, std::pair{kCpPlusU, kCpMinusU},
        std::pair{kCpMinusV, kCpPlusV}, std::pair{kCpPlusV, kCpMinusV}}) {
    // With mirror on, the opposite handle is rewritten as the reflection of the moved handle
    // through the point, 2p − h; with mirror off it is untouched. In both cases the point itself
    // stays where it was.
    for (bool mirror : {false, true}) {
      ControlPointGrid grid = make_lattice(2, 2);
      const OD_Cp before = grid.get_cell_const(4);
      grid.move_handle_by(4, 0, slot, mirror, 0.1f, 0.05f, -0.2f, kIgnore);
      const OD_Cp& cell = grid.get_cell_const(4);
      const CpHandle& p = cell.handles[0];
      const CpHandle& h = cell.handles[slot];
      EXPECT_EQ(h.x, before.handles[slot].x + 0.1f);
      EXPECT_EQ(p.x, before.handles[0].x);
      const CpHandle& o = cell.handles[opposite];
      if (mirror) {
        EXPECT_EQ(o.x, 2.0f * p.x - h.x);
        EXPECT_EQ(o.y, 2.0f * p.y - h.y);
        EXPECT_EQ(o.z, 2.0f * p.z - h.z);
      } else {
        EXPECT_EQ(o.x, before.handles[opposite].x);
        EXPECT_EQ(o.y, before.handles[opposite].y);
        EXPECT_EQ(o.z, before.handles[opposite].z);
      }
    }
  }
}

TEST(Move, LockedCellDiscardsEveryWrite) {
  for (int slot = 0; slot < kCpSlotCount; ++slot) {
    ControlPointGrid grid = make_lattice(2, 2);
    // A locked cell ignores both methods for every slot, even with mirror on. move_handle_to(1, 1)
    // reaches the same cell 4 as row 1, column 1.
    grid.get_cell(4).locked = true;
    const ControlPointGrid before = grid;
    grid.move_handle_by(4, 0, slot, true, 0.1f, 0.2f, 0.3f, kIgnore);
    grid.move_handle_to(1, 1, 0, slot, true, 5.0f, 5.0f, 5.0f);
    EXPECT_TRUE(same_bytes(grid, before)) << slot;
  }
}

TEST(Move, UnknownSlotMovesNothingButStillNotifies) {
  ControlPointGrid grid = make_lattice(2, 2);
  const ControlPointGrid before = grid;
  int calls = 0;
  // Slot 7 is past the five slots, so the grid stays byte for byte the same. The notifier still
  // runs once, with cell 5's row 1 and column 2. move_handle_to with slot -1 likewise changes
  // nothing.
  grid.move_handle_by(5, 0, 7, true, 1.0f, 1.0f, 1.0f, [&](int row, int column, const OD_Cp&) {
    ++calls;
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
  });
  grid.move_handle_to(0, 0, 0, -1, false, 3.0f, 3.0f, 3.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(same_bytes(grid, before));
}

TEST(Move, NotifierGetsRowColumnAndTheMovedCell) {
  // A 3 × 2 lattice stores four cells per row, so cell 6 is row 1, column 2. The notifier receives
  // a reference to the stored cell itself, as the address comparison shows.
  ControlPointGrid grid = make_lattice(3, 2);
  const OD_Cp* seen = nullptr;
  int seen_row = -1, seen_column = -1;
  grid.move_handle_by(6, 0, kCpPosition, false, 0.0f, 0.1f, 0.0f,
                      [&](int row, int column, const OD_Cp& cell) {
                        seen_row = row;
                        seen_column = column;
                        seen = &cell;
                      });
  EXPECT_EQ(seen_row, 1);
  EXPECT_EQ(seen_column, 2);
  EXPECT_EQ(seen, &grid.get_cell_const(6));
}

TEST(Move, EmptyNotifierThrowsAfterTheGridChanged) {
  ControlPointGrid grid = make_lattice(2, 2);
  const float before = grid.get_cell_const(0).handles[0].x;
  try {
    // The move is applied before the notifier is invoked, so an empty boost::function throws
    // bad_function_call after the cell has already shifted.
    grid.move_handle_by(0, 0, kCpPosition, false, 0.5f, 0.0f, 0.0f, MoveNotifier());
    ADD_FAILURE() << "empty notifier was called";
  } catch (const boost::bad_function_call& e) {
    EXPECT_STREQ(e.what(), "call to empty boost::function");
  }
  EXPECT_EQ(grid.get_cell_const(0).handles[0].x, before + 0.5f);
}

TEST(Move, OutsideTheStorageThrows) {
  ControlPointGrid grid = make_lattice(2, 2);
  // Index 441 lies past the cell storage, and rows 200 and -1 map outside it. Both methods report
  // this with std::out_of_range instead of writing.
  EXPECT_THROW(grid.move_handle_by(441, 0, 0, false, 0, 0, 0, kIgnore), std::out_of_range);
  EXPECT_THROW(grid.move_handle_to(200, 0, 0, 0, false, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(grid.move_handle_to(-1, 0, 0, 0, false, 0, 0, 0), std::out_of_range);
}

TEST(Move, ToTargetPlacesTheSlotThere) {
  ControlPointGrid grid = make_lattice(2, 2);
  // Target (2, 1) is row 2, column 1, which is cell 7. Lock 0 sets all three components of the -V
  // handle to the given values.
  grid.move_handle_to(2, 1, 0, kCpMinusV, false, 0.25f, 0.5f, 0.75f);
  const CpHandle& h = grid.get_cell_const(7).handles[kCpMinusV];
  EXPECT_FLOAT_EQ(h.x, 0.25f);
  EXPECT_FLOAT_EQ(h.y, 0.5f);
  EXPECT_FLOAT_EQ(h.z, 0.75f);
  // Lock 3 keeps the point's x and y and takes only the target z.
  grid.move_handle_to(2, 1, 3, kCpPosition, false, 9.0f, 9.0f, -0.5f);
  const CpHandle& p = grid.get_cell_const(7).handles[0];
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 1.0f);
  EXPECT_FLOAT_EQ(p.z, -0.5f);
}

TEST(Move, AutoTangentsReplaceTheMovedHandle) {
  ControlPointGrid grid = make_lattice(2, 2);
  // With auto tangents on, the move ends in the same bytes as applying apply_auto_tangents to the
  // unmoved grid, so the mirrored +U move leaves no trace.
  grid.auto_tangents.enabled = true;
  ControlPointGrid expected = grid;
  ControlPointGrid::apply_auto_tangents(expected.cells, 2, 2, expected.auto_tangents);
  grid.move_handle_by(4, 0, kCpPlusU, true, 0.3f, 0.3f, 0.3f, kIgnore);
  EXPECT_TRUE(same_bytes(grid, expected));
}

}  // namespace
