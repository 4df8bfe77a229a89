/*
 * Tests ControlPointGrid and its cells: the lattice that make_lattice builds and the counts
 * init_lattice refuses, bounds-checked access over the whole fixed cell storage, and the selection
 * and lock rules. It also covers tolerance-based equality, interpolation, the plain and
 * auto-tangent copies, and read_from. Cells are stored row by row with (cols + 1) * (rows + 1) in
 * use, and equality and clear_selection pass over the cells beyond that.
 */
#include "surface/control_point_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <stdexcept>
#include <utility>

#include "support/grid_test_support.h"
#include "support/named_case.h"
#include "surface/float_tolerance.h"

namespace {

struct LatticeSize {
  int cols, rows;
};

// Named so that CaseName can use name as the test name.
struct LatticeCase {
  const char* name;
  int cols, rows;
};

class LatticeTest : public ::testing::TestWithParam<LatticeCase> {};

// Point (k, j) sits at index j * (cols + 1) + k, spans -1 to 1 in x and y with z at 0, and has its
// handles a third of a patch away; for 7 by 5 that is 2 / 21 in u and 2 / 15 in v. Handles that
// would point out of the grid are disabled and stay at 0.
TEST_P(LatticeTest, PointsSpanTheSquareWithHandlesAThirdOfAPatchAway) {
  const int cols = GetParam().cols, rows = GetParam().rows;
  const ControlPointGrid grid = make_lattice(cols, rows);
  ASSERT_EQ(grid.get_cols(), cols);
  ASSERT_EQ(grid.get_rows(), rows);
  ASSERT_EQ(grid.get_cell_count(), (cols + 1) * (rows + 1));
  const float su = 2.0f / (3 * cols), sv = 2.0f / (3 * rows);
  for (int j = 0; j <= rows; ++j) {
    for (int k = 0; k <= cols; ++k) {
      const OD_Cp& cell = grid.get_cell_const(j * (cols + 1) + k);
      const CpHandle& p = cell.get_handle(kCpPosition);
      EXPECT_TRUE(p.enabled);
      EXPECT_NEAR(p.x, -1.0 + 2.0 * k / cols, 1e-5);
      EXPECT_NEAR(p.y, -1.0 + 2.0 * j / rows, 1e-5);
      EXPECT_EQ(p.z, 0.0f);
      EXPECT_FALSE(cell.has_selection());
      EXPECT_FALSE(cell.locked);
      struct Expected {
        int slot;
        bool enabled;
        float dx, dy;
      };
      for (const Expected& e :
           {Expected{kCpMinusU, k > 0, -su, 0}, Expected{kCpPlusU, k < cols, su, 0},
            Expected{kCpMinusV, j > 0, 0, -sv}, Expected{kCpPlusV, j < rows, 0, sv}}) {
        const CpHandle& h = cell.get_handle(e.slot);
        EXPECT_EQ(h.enabled, e.enabled) << "slot " << e.slot;
        EXPECT_FALSE(h.selected);
        if (e.enabled) {
          EXPECT_EQ(h.x, p.x + e.dx);
          EXPECT_EQ(h.y, p.y + e.dy);
        } else {
          EXPECT_EQ(h.x, 0.0f);
          EXPECT_EQ(h.y, 0.0f);
        }
        EXPECT_EQ(h.z, 0.0f);
      }
    }
  }
  const OD_Cp unused{};
  for (int i = grid.get_cell_count(); i < kGridCellCapacity; ++i)
    EXPECT_TRUE(grid.get_cell_const(i).equals(unused));
  EXPECT_FALSE(grid.auto_tangents.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LatticeTest,
    ::testing::Values(LatticeCase{"one_by_one", 1, 1}, LatticeCase{"two_by_two", 2, 2},
                      LatticeCase{"three_by_one", 3, 1}, LatticeCase{"one_by_four", 1, 4},
                      LatticeCase{"seven_by_five", 7, 5}, LatticeCase{"twenty_by_twenty", 20, 20}),
    CaseName());

// Cells run row by row from the bottom left: (-1, -1), (1, -1), (-1, 1), (1, 1). The first corner
// has only +u and +v, at -1 + 2 / 3 for +u, and the last corner has only -u and -v.
TEST(Lattice, OneByOneHasFourCornersWithInwardHandlesOnly) {
  const ControlPointGrid grid = make_lattice(1, 1);
  const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid.get_cell_const(i).get_handle(0).x, corners[i][0]);
    EXPECT_EQ(grid.get_cell_const(i).get_handle(0).y, corners[i][1]);
  }
  const OD_Cp& first = grid.get_cell_const(0);
  EXPECT_FALSE(first.get_handle(kCpMinusU).enabled);
  EXPECT_TRUE(first.get_handle(kCpPlusU).enabled);
  EXPECT_FALSE(first.get_handle(kCpMinusV).enabled);
  EXPECT_TRUE(first.get_handle(kCpPlusV).enabled);
  EXPECT_FLOAT_EQ(first.get_handle(kCpPlusU).x, -1.0f + 2.0f / 3.0f);
  const OD_Cp& last = grid.get_cell_const(3);
  EXPECT_TRUE(last.get_handle(kCpMinusU).enabled);
  EXPECT_FALSE(last.get_handle(kCpPlusU).enabled);
  EXPECT_TRUE(last.get_handle(kCpMinusV).enabled);
  EXPECT_FALSE(last.get_handle(kCpPlusV).enabled);
}

// Each count must lie in 1 to 20, so zero, 21 and negative counts throw invalid_argument.
TEST(Lattice, CountsOutsideOneToTwentyAreRefused) {
  ControlPointGrid grid;
  for (const auto& [cols, rows] : {std::pair{0, 2}, std::pair{2, 21}, std::pair{-1, -1}})
    EXPECT_THROW(grid.init_lattice(cols, rows), std::invalid_argument);
}

// The storage holds 441 cells, which is 21 by 21 points for a 20 by 20 grid, and indices 0 to 440
// are reachable whatever the counts in use. Index 441, larger ones and -1 throw out_of_range from
// all three accessors.
TEST(CellAccess, AnyOfTheStorageIsReachableAndBeyondItThrows) {
  ControlPointGrid grid = make_lattice(1, 1);
  EXPECT_NO_THROW(grid.get_cell(440));
  EXPECT_EQ(grid.get_cell_ptr(440), &grid.cells[440]);
  for (int index : {441, 10000, -1}) {
    try {
      grid.get_cell_const(index);
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "array<>: index out of range");
    }
    EXPECT_THROW(grid.get_cell(index), std::out_of_range);
    EXPECT_THROW(grid.get_cell_ptr(index), std::out_of_range);
  }
}

// has_selection stays true while any slot is selected and clears only with the last one.
TEST(Selection, TracksWhetherAnyHandleIsSelected) {
  OD_Cp cell;
  cell.set_handle_selected(kCpPlusV, true);
  cell.set_handle_selected(kCpPosition, true);
  EXPECT_TRUE(cell.has_selection());
  cell.set_handle_selected(kCpPlusV, false);
  EXPECT_TRUE(cell.has_selection());
  cell.set_handle_selected(kCpPosition, false);
  EXPECT_FALSE(cell.has_selection());
}

// On a locked cell, set_handle_selected changes neither the slot's flag nor the cell's.
TEST(Selection, LockedCellIgnoresIt) {
  OD_Cp cell;
  cell.locked = true;
  cell.set_handle_selected(kCpPosition, true);
  EXPECT_FALSE(cell.has_selection());
  EXPECT_FALSE(cell.get_handle(kCpPosition).selected);
}

// A 1 by 1 grid uses cells 0 to 3, so cell 4 keeps its selection through clear_selection.
TEST(Selection, ClearingTouchesOnlyTheCellsInUse) {
  ControlPointGrid grid = make_lattice(1, 1);
  grid.get_cell(3).set_handle_selected(kCpMinusU, true);
  grid.get_cell(4).set_handle_selected(kCpPosition, true);  // beyond the four in use
  grid.clear_selection();
  EXPECT_FALSE(grid.get_cell_const(3).has_selection());
  EXPECT_FALSE(grid.get_cell_const(3).get_handle(kCpMinusU).selected);
  EXPECT_TRUE(grid.get_cell_const(4).has_selection());
  EXPECT_TRUE(grid.get_cell_const(4).get_handle(kCpPosition).selected);
}

// A copy made with memcpy, with no copy constructor run, must still compare equal.
TEST(Equality, ByteCopyIsEqual) {
  const ControlPointGrid grid = make_lattice(4, 3);
  ControlPointGrid copy;
  std::memcpy(static_cast<void*>(&copy), &grid, sizeof grid);
  EXPECT_TRUE(grid.equals(copy));
}

struct EqualityCase {
  const char* what;
  void (*change)(ControlPointGrid&);
  bool equal;
};

// Coordinates match within 1e-6 inclusive: cell 4, the centre, sits at x 0, so 1e-6 passes and
// 2e-6 fails. Every flag counts, and so does cell 8, the last of the nine in use. Cell 9, the
// settings and the aspect are not compared.
const EqualityCase kEqualityCases[] = {
    {"x by 1e-6 (inclusive)", [](ControlPointGrid& g) { g.get_cell(4).handles[0].x = 1e-6f; },
     true},
    {"x by 2e-6", [](ControlPointGrid& g) { g.get_cell(4).handles[0].x = 2e-6f; }, false},
    {"z of a tangent by 1e-3", [](ControlPointGrid& g) { g.get_cell(0).handles[2].z = 1e-3f; },
     false},
    {"y of the last used cell", [](ControlPointGrid& g) { g.get_cell(8).handles[0].y += 0.01f; },
     false},
    {"enabled flag", [](ControlPointGrid& g) { g.get_cell(0).handles[1].enabled = true; }, false},
    {"selected flag", [](ControlPointGrid& g) { g.get_cell(0).handles[0].selected = true; }, false},
    {"any-selected flag", [](ControlPointGrid& g) { g.get_cell(1).any_selected = true; }, false},
    {"locked flag", [](ControlPointGrid& g) { g.get_cell(1).locked = true; }, false},
    {"an unused cell", [](ControlPointGrid& g) { g.get_cell(9).handles[0].x = 5.0f; }, true},
    {"settings",
     [](ControlPointGrid& g) {
       g.auto_tangents.enabled = true;
       g.auto_tangents.size = 3;
     },
     true},
    {"aspect", [](ControlPointGrid& g) { g.aspect[1] = 2.0f; }, true},
};

// Each case is checked both ways round, so equals must give the same answer in either order.
TEST(Equality, ToleranceFlagsAndScope) {
  for (const EqualityCase& c : kEqualityCases) {
    const ControlPointGrid grid = make_lattice(2, 2);
    ControlPointGrid other = grid;
    c.change(other);
    EXPECT_EQ(grid.equals(other), c.equal) << c.what;
    EXPECT_EQ(other.equals(grid), c.equal) << c.what;
  }
}

// Only cols and rows change while the cells stay the 2 by 2 lattice's, and equals must still tell
// the two grids apart.
TEST(Equality, DifferentCountsAreUnequalEvenWithTheSameCells) {
  const ControlPointGrid grid = make_lattice(2, 2);
  ControlPointGrid other = grid;
  other.cols = 1;
  other.rows = 4;  // same number of cells in use
  EXPECT_FALSE(grid.equals(other));
}

// Moves each handle of the cells in use by dz in z and by half of dz in x, and keeps every flag.
ControlPointGrid shifted(ControlPointGrid grid, float dz) {
  for (int i = 0; i < grid.get_cell_count(); ++i)
    for (CpHandle& h : grid.get_cell(i).handles) {
      h.x += dz * 0.5f;
      h.z += dz;
    }
  return grid;
}

// interpolate gives result the first grid's counts and flags and blends coordinates linearly; with
// a shift of 0.8 at t 0.25, z moves by 0.2 and x by 0.1. The second grid's flags differ, so any
// flag taken from it would show, and result starts as 1 by 1 so its counts must be replaced.
TEST(Interpolation, BlendsPositionsWithTheFirstGridsFlags) {
  ControlPointGrid first = make_lattice(3, 2);
  first.get_cell(5).set_handle_selected(kCpPlusV, true);
  first.get_cell(2).locked = true;
  ControlPointGrid second = shifted(first, 0.8f);
  second.clear_selection();
  second.get_cell(2).locked = false;
  second.get_cell(0).handles[kCpMinusU].enabled = true;
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    ControlPointGrid result = make_lattice(1, 1);
    ControlPointGrid::interpolate(result, first, second, t);
    ASSERT_EQ(result.get_cols(), 3);
    ASSERT_EQ(result.get_rows(), 2);
    for (int i = 0; i < result.get_cell_count(); ++i) {
      const OD_Cp& r = result.get_cell_const(i);
      const OD_Cp& a = first.get_cell_const(i);
      const OD_Cp& b = second.get_cell_const(i);
      EXPECT_EQ(r.locked, a.locked);
      EXPECT_EQ(r.any_selected, a.any_selected);
      for (int s = 0; s < kCpSlotCount; ++s) {
        EXPECT_EQ(r.handles[s].enabled, a.handles[s].enabled);
        EXPECT_EQ(r.handles[s].selected, a.handles[s].selected);
        EXPECT_NEAR(r.handles[s].x, a.handles[s].x + (b.handles[s].x - a.handles[s].x) * t, 1e-6);
        EXPECT_NEAR(r.handles[s].z, a.handles[s].z + (b.handles[s].z - a.handles[s].z) * t, 1e-6);
      }
    }
    if (t == 0.0f) {
      EXPECT_TRUE(result.equals(first));
    }
    if (t == 1.0f) {
      for (int i = 0; i < result.get_cell_count(); ++i)
        for (int s = 0; s < kCpSlotCount; ++s)
          EXPECT_NEAR(result.get_cell_const(i).handles[s].z, second.get_cell_const(i).handles[s].z,
                      1e-6);
    }
  }
}

// When the counts differ, result copies the first grid, even where both use eight cells, as 1 by 3
// and 3 by 1 do.
TEST(Interpolation, DifferentSizesCopyTheFirstGrid) {
  for (const auto& [a, b] : {std::pair{LatticeSize{2, 2}, LatticeSize{3, 2}},
                             std::pair{LatticeSize{20, 20}, LatticeSize{1, 1}},
                             std::pair{LatticeSize{1, 3}, LatticeSize{3, 1}}}) {
    const ControlPointGrid first = make_lattice(a.cols, a.rows);
    const ControlPointGrid second = shifted(make_lattice(b.cols, b.rows), 1.0f);
    ControlPointGrid result = make_lattice(2, 2);
    ControlPointGrid::interpolate(result, first, second, 0.5f);
    EXPECT_TRUE(result.equals(first));
  }
}

// result keeps its own settings and aspect and applies them after the blend; with size 2 on a 2 by
// 2 grid, the centre's +u handle lies 2 * 2 / 6 from its point.
TEST(Interpolation, ResultKeepsAndAppliesItsOwnSettings) {
  ControlPointGrid first = make_lattice(2, 2);
  first.auto_tangents.enabled = true;  // the inputs' settings play no part
  first.auto_tangents.size = 3.0;
  ControlPointGrid result = make_lattice(2, 2);
  result.auto_tangents.enabled = true;
  result.auto_tangents.size = 2.0;
  result.aspect = {1.0f, 0.5f, 1.0f};
  ControlPointGrid::interpolate(result, first, first, 0.5f);
  EXPECT_EQ(result.auto_tangents.size, 2.0);
  EXPECT_EQ(result.aspect[1], 0.5f);
  const OD_Cp& centre = result.get_cell_const(4);
  EXPECT_NEAR(centre.handles[kCpPlusU].x - centre.handles[0].x, 2.0 * 2.0 / 6.0, 1e-6);
}

// copy_plain copies every cell of the storage, unused cell 400 included, but the copy ends with
// auto tangents disabled and aspect 1, 1, 1 rather than the source's.
TEST(Copy, PlainCopyDropsSettingsAndAspect) {
  ControlPointGrid source = make_lattice(3, 4);
  source.get_cell(7).set_handle_selected(kCpPosition, true);
  source.get_cell(400).handles[0].x = 9.0f;
  source.auto_tangents.enabled = true;
  source.aspect = {2.0f, 3.0f, 4.0f};
  ControlPointGrid copy;
  copy.copy_plain(source);
  EXPECT_TRUE(copy.equals(source));
  for (int i = 0; i < kGridCellCapacity; ++i)
    EXPECT_TRUE(same_cell(copy.cells[i], source.cells[i]));
  EXPECT_FALSE(copy.auto_tangents.enabled);
  EXPECT_EQ(copy.aspect, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
}

// The aspect and settings are stored on the copy; enabled at size 2, the first corner's +u handle
// sits 2 / 3 from its point, twice a 2 by 2 lattice's third. Disabled, the copy matches the source
// cell for cell.
TEST(Copy, WithAutoTangentsTakesSettingsAndAspectAndApplies) {
  const ControlPointGrid source = make_lattice(2, 2);
  AutoTangentSettings settings;
  settings.enabled = true;
  settings.size = 2.0;
  ControlPointGrid copy;
  copy.copy_with_auto_tangents(source, 1.0, 0.5625, 1.0, settings);
  EXPECT_EQ(copy.aspect, (std::array<float, 3>{1.0f, 0.5625f, 1.0f}));
  EXPECT_TRUE(copy.auto_tangents.enabled);
  EXPECT_NEAR(copy.get_cell_const(0).handles[kCpPlusU].x, -1.0 + 2.0 / 3.0, 1e-6);
  settings.enabled = false;
  copy.copy_with_auto_tangents(source, 1.0, 1.0, 1.0, settings);
  for (int i = 0; i < kGridCellCapacity; ++i)
    EXPECT_TRUE(same_cell(copy.cells[i], source.cells[i]));
}

// Replays a scripted stream of values.
class ScriptedReader : public tolvek::IARBParamReader {
 public:
  // Values for read_int, taken front first: the header's cell count, cols and rows.
  std::deque<std::int32_t> ints;
  bool room = true;
  // Counts read_handle calls; the nth handle gets x n, y -n and z 0.5, and is selected when n is a
  // multiple of 3.
  int handles_read = 0;
  CpHandle read_handle() override {
    ++handles_read;
    CpHandle h;
    h.enabled = true;
    h.selected = handles_read % 3 == 0;
    h.x = static_cast<float>(handles_read);
    h.y = -h.x;
    h.z = 0.5f;
    return h;
  }
  bool read_bool() override { return true; }
  std::int32_t read_int() override {
    const std::int32_t v = ints.front();
    ints.pop_front();
    return v;
  }
  float read_float() override { return 0.0f; }
  bool has_room(std::int32_t) override { return room; }
};

// The header 12, 2, 3 gives 3 by 4 points, so 60 handles are read, five per cell in row order. The
// 60th, the last slot of cell 11, is selected, and so is the 3rd, slot 2 of cell 0. Auto tangents
// end disabled, cell 1 unlocked, and cell 12 a default cell.
TEST(ReadFrom, RebuildsEveryCellInOrderWithDefaultSettings) {
  ScriptedReader reader;
  reader.ints = {12, 2, 3};
  ControlPointGrid grid = make_lattice(1, 1);
  grid.auto_tangents.enabled = true;
  grid.get_cell(1).locked = true;
  grid.read_from(reader);
  EXPECT_EQ(grid.get_cols(), 2);
  EXPECT_EQ(grid.get_rows(), 3);
  EXPECT_EQ(reader.handles_read, 60);
  EXPECT_FALSE(grid.auto_tangents.enabled);
  EXPECT_FALSE(grid.get_cell_const(1).locked);
  EXPECT_TRUE(grid.get_cell_const(11).any_selected);
  EXPECT_EQ(grid.get_cell_const(11).handles[4].x, 60.0f);
  EXPECT_TRUE(grid.get_cell_const(0).handles[2].selected);
  EXPECT_TRUE(grid.get_cell_const(12).equals(OD_Cp{}));
}

// Each header throws runtime_error before any handle is read, and the grid keeps its bytes. The
// headers are: count 15 against 3 by 4 points, no room, negative counts, 21 columns with 0 rows,
// and the lowest int32 count with the highest cols and rows, whose (cols + 1) * (rows + 1) exceeds
// 32 bits.
TEST(ReadFrom, InconsistentCountsOrNoRoomAreRefusedAndLeaveTheGrid) {
  struct Case {
    std::int32_t count, cols, rows;
    bool room;
  };
  for (const Case& c :
       {Case{15, 2, 3, true}, Case{12, 2, 3, false}, Case{0, -1, -1, true}, Case{22, 21, 0, true},
        Case{-2147483647 - 1, 2147483647, 2147483647, true}}) {
    ScriptedReader reader;
    reader.ints = {c.count, c.cols, c.rows};
    reader.room = c.room;
    const ControlPointGrid before = make_lattice(2, 2);
    ControlPointGrid grid = before;
    try {
      grid.read_from(reader);
      ADD_FAILURE() << "count " << c.count << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid parameter file.");
    }
    EXPECT_EQ(reader.handles_read, 0);
    EXPECT_TRUE(same_bytes(grid, before));
  }
}

// The tolerance is passed by pointer and the bound is inclusive, so 1.5 - 1.0, exactly 0.5,
// passes; assign_float stores the value and returns its target.
TEST(FloatTolerance, InclusiveComparisonAndAssignment) {
  const float tolerance = 0.5f;
  EXPECT_TRUE(is_within_tolerance(&tolerance, 1.0f, 1.5f));
  EXPECT_FALSE(is_within_tolerance(&tolerance, 1.0f, 1.5001f));
  float target = 0.0f;
  EXPECT_EQ(assign_float(&target, 2.5f), &target);
  EXPECT_EQ(target, 2.5f);
}

}  // namespace
