/*
 * Tests OndrafelMeshKnots, built from a ControlPointGrid of cols × rows patches and a sample
 * count. It lays the grid's points and handles out as a (3·cols + 1) × (3·rows + 1) control net in
 * grid units, with clamped knot vectors and sampled basis and derivative tables. scale_to_layer
 * fills pixel control points from the net; they read zero until then, so each test calls it before
 * evaluating, hashing or sampling. Positions, derivatives and frames are checked against de
 * Casteljau on Bézier patches read straight from the grid. The tests also cover update_control_net
 * with grids of matching and differing sizes, the accessors, the CRC and the bounding points.
 */
#include "surface/ondrafel_mesh_knots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "sample_span.h"
#include "support/bezier_reference.h"
#include "support/named_case.h"

namespace {

using tolvek::OndrafelMeshKnots;

// The untouched lattice is evenly spaced from -1 to 1 in both directions, as the net test below
// relies on.
std::unique_ptr<ControlPointGrid> lattice(int cols, int rows) {
  auto grid = std::make_unique<ControlPointGrid>();
  grid->init_lattice(cols, rows);
  return grid;
}

// Cells are stored row by row with cols + 1 cells per row, each holding one handle per slot.
CpHandle& handle(ControlPointGrid& grid, int row, int column, int slot) {
  return grid.cells[row * (grid.cols + 1) + column].handles[slot];
}

// Handles store floats, so the doubles are narrowed here.
void place(CpHandle& h, double x, double y, double z) {
  h.x = static_cast<float>(x);
  h.y = static_cast<float>(y);
  h.z = static_cast<float>(z);
}

// A 2 × 3 grid with every point and handle moved off the lattice and out of
// the plane, each by a different amount.
std::unique_ptr<ControlPointGrid> bent_grid() {
  // z is replaced, not offset, and handles other than slot 0 get 1.5 times the depth. Handles then
  // move apart from their points, so neighbouring patches need not join smoothly, which the
  // creased cases depend on.
  auto grid = lattice(2, 3);
  for (int r = 0; r <= 3; ++r) {
    for (int c = 0; c <= 2; ++c) {
      for (int s = 0; s < kCpSlotCount; ++s) {
        CpHandle& h = handle(*grid, r, c, s);
        const double k = 1.0 + r * 15 + c * 5 + s;
        place(h, h.x + 0.05 * std::sin(k), h.y + 0.04 * std::cos(1.7 * k),
              0.3 * std::sin(0.3 * k) * (s == 0 ? 1.0 : 1.5));
      }
    }
  }
  return grid;
}

// Grid units to pixels: half the width for x and z, half the height for y, the same scaling
// scale_to_layer is tested for.
Vec3d pixels(const CpHandle& h, double w, double h_) {
  return Vec3d{h.x * w / 2, h.y * h_ / 2, h.z * w / 2};
}

// P + (A - P) + (B - P) of one cell's corner and two edge handles.
Vec3d twist(const OD_Cp& cell, int a, int b, double w, double h) {
  const Vec3d p = pixels(cell.handles[kCpPosition], w, h);
  const Vec3d ha = pixels(cell.handles[a], w, h), hb = pixels(cell.handles[b], w, h);
  return Vec3d{ha.x + hb.x - p.x, ha.y + hb.y - p.y, ha.z + hb.z - p.z};
}

// The Bézier points of patch (i, j) straight from the grid, in pixels.
Vec3d patch_point(const ControlPointGrid& g, int i, int j, int r, int c, double w, double h) {
  const auto cell = [&](int di, int dj) -> const OD_Cp& {
    return g.cells[(i + di) * (g.cols + 1) + j + dj];
  };
  const auto at = [&](int di, int dj, int slot) {
    return pixels(cell(di, dj).handles[slot], w, h);
  };
  switch (r * 4 + c) {
    case 0:
      return at(0, 0, kCpPosition);
    case 1:
      return at(0, 0, kCpPlusU);
    case 2:
      return at(0, 1, kCpMinusU);
    case 3:
      return at(0, 1, kCpPosition);
    case 4:
      return at(0, 0, kCpPlusV);
    case 5:
      return twist(cell(0, 0), kCpPlusU, kCpPlusV, w, h);
    case 6:
      return twist(cell(0, 1), kCpMinusU, kCpPlusV, w, h);
    case 7:
      return at(0, 1, kCpPlusV);
    case 8:
      return at(1, 0, kCpMinusV);
    case 9:
      return twist(cell(1, 0), kCpPlusU, kCpMinusV, w, h);
    case 10:
      return twist(cell(1, 1), kCpMinusU, kCpMinusV, w, h);
    case 11:
      return at(1, 1, kCpMinusV);
    case 12:
      return at(1, 0, kCpPosition);
    case 13:
      return at(1, 0, kCpPlusU);
    case 14:
      return at(1, 1, kCpMinusU);
    default:
      return at(1, 1, kCpPosition);
  }
}

void expect_near(const Vec3f& actual, const Vec3d& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ShapeCase {
  const char* name;
  int cols, rows, samples;
};

class MeshKnotsShape : public ::testing::TestWithParam<ShapeCase> {};

// Each knot vector is n + 4 long, the clamped length 3·spans + 5. Each basis table holds samples +
// 1 rows of n values. Control points exist but stay zero before scale_to_layer.
TEST_P(MeshKnotsShape, SizesFollowTheGridAndTheSampleCount) {
  const ShapeCase& c = GetParam();
  const OndrafelMeshKnots knots(*lattice(c.cols, c.rows), c.samples);
  const int nS = 3 * c.cols + 1, nT = 3 * c.rows + 1;
  EXPECT_EQ(knots.get_ns(), nS);
  EXPECT_EQ(knots.get_nt(), nT);
  EXPECT_EQ(knots.get_samples(), c.samples);
  EXPECT_EQ(knots.get_net().size(), static_cast<std::size_t>(nS * nT));
  EXPECT_EQ(knots.get_knots_s().size(), static_cast<std::size_t>(nS + 4));
  EXPECT_EQ(knots.get_knots_t().size(), static_cast<std::size_t>(nT + 4));
  EXPECT_EQ(knots.get_basis_s().size(), static_cast<std::size_t>((c.samples + 1) * nS));
  EXPECT_EQ(knots.get_dbasis_t().size(), static_cast<std::size_t>((c.samples + 1) * nT));
  ASSERT_EQ(knots.get_control_points().size(), static_cast<std::size_t>(nS * nT));
  for (const Vec3f& p : knots.get_control_points()) {
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
}

// The default lattice's net is evenly spaced: handles a third of a patch from
// their points and the twist points in between.
TEST_P(MeshKnotsShape, DefaultLatticeNetIsEvenlySpacedInGridUnits) {
  const ShapeCase& c = GetParam();
  const OndrafelMeshKnots knots(*lattice(c.cols, c.rows), c.samples);
  // For one column, nS = 4 and the net's x runs -1, -1/3, 1/3, 1.
  const int nS = knots.get_ns(), nT = knots.get_nt();
  for (int r = 0; r < nT; ++r) {
    for (int col = 0; col < nS; ++col)
      expect_near(knots.get_net()[r * nS + col],
                  Vec3d{-1.0 + 2.0 * col / (nS - 1), -1.0 + 2.0 * r / (nT - 1), 0.0}, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshKnotsShape,
                         ::testing::Values(ShapeCase{"one_by_one", 1, 1, 12},
                                           ShapeCase{"three_by_two", 3, 2, 8},
                                           ShapeCase{"twenty_by_twenty", 20, 20, 4}),
                         CaseName());

struct LayerCase {
  const char* name;
  unsigned width, height;
  int row, column;   // grid cell of a 2 × 2 grid
  Vec3f grid_point;  // its new position
  Vec3f expected;    // layer pixels about the centre
};

class ScaleToLayer : public ::testing::TestWithParam<LayerCase> {};

// Grid point (row, column) sits at net index 3·row·nS + 3·column. In lifted_point at 640 × 480: x
// = 0.5·320 = 160, y = -0.25·240 = -60 and z = 0.4·320 = 128.
TEST_P(ScaleToLayer, PlacesGridPointsAtHalfTheLayerSizePerUnit) {
  const LayerCase& c = GetParam();
  auto grid = lattice(2, 2);
  place(handle(*grid, c.row, c.column, kCpPosition), c.grid_point.x, c.grid_point.y,
        c.grid_point.z);
  OndrafelMeshKnots knots(*grid, 12);
  knots.scale_to_layer(c.width, c.height);
  const Vec3f& p = knots.get_control_points()[3 * c.row * knots.get_ns() + 3 * c.column];
  EXPECT_FLOAT_EQ(p.x, c.expected.x);
  EXPECT_FLOAT_EQ(p.y, c.expected.y);
  EXPECT_FLOAT_EQ(p.z, c.expected.z);
}

// In odd_size, halving 101 and 33 leaves half pixels: 50.5 and 16.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleToLayer,
    ::testing::Values(LayerCase{"first_corner", 640, 480, 0, 0, {-1, -1, 0}, {-320, -240, 0}},
                      LayerCase{"last_corner", 640, 480, 2, 2, {1, 1, 0}, {320, 240, 0}},
                      LayerCase{"centre", 1920, 1080, 1, 1, {0, 0, 0}, {0, 0, 0}},
                      // Depth scales with the width, not the height.
                      LayerCase{
                          "lifted_point", 640, 480, 1, 1, {0.5f, -0.25f, 0.4f}, {160, -60, 128}},
                      LayerCase{"odd_size", 101, 33, 2, 0, {-1, 1, -1}, {-50.5f, 16.5f, -50.5f}}),
    CaseName());

struct FlatCase {
  const char* name;
  int cols, rows, samples;
  unsigned width, height;
};

class FlatLattice : public ::testing::TestWithParam<FlatCase> {};

// The default lattice is the layer's own plane, linear in (u, v); its normal
// dv × du points toward -z, the tangent runs along +x and the binormal along
// +y.
TEST_P(FlatLattice, EvaluatesToTheLayerPlaneWithNormalsTowardMinusZ) {
  // The tolerance scales with the larger side. Position runs from -w/2 to w/2 as u goes from 0 to
  // 1, so du is w. The frame's tangent is expected as (h, 0, 0) and its binormal as (0, w, 0), and
  // frame_at must reproduce evaluate's position exactly.
  const FlatCase& c = GetParam();
  OndrafelMeshKnots knots(*lattice(c.cols, c.rows), c.samples);
  knots.scale_to_layer(c.width, c.height);
  const double w = c.width, h = c.height, tolerance = 1e-4 * std::max(w, h);
  for (int b = 0; b <= c.samples; ++b) {
    for (int a = 0; a <= c.samples; ++a) {
      const double u = static_cast<double>(a) / c.samples, v = static_cast<double>(b) / c.samples;
      const SurfaceSample s = knots.evaluate(u, v);
      expect_near(s.position, Vec3d{(u - 0.5) * w, (v - 0.5) * h, 0.0}, tolerance);
      expect_near(s.du, Vec3d{w, 0, 0}, 1e-3 * w);
      expect_near(s.dv, Vec3d{0, h, 0}, 1e-3 * h);
      const SurfaceFrame frame = knots.frame_at(u, v);
      EXPECT_EQ(frame.u, static_cast<float>(u));
      EXPECT_EQ(frame.v, static_cast<float>(v));
      expect_near(frame.position, Vec3d{s.position.x, s.position.y, s.position.z}, 0.0);
      expect_near(unit(frame.normal), Vec3d{0, 0, -1}, 1e-5);
      expect_near(frame.tangent, Vec3d{h, 0, 0}, 1e-3 * h);
      expect_near(frame.binormal, Vec3d{0, w, 0}, 1e-3 * w);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatLattice,
                         ::testing::Values(FlatCase{"one_by_one", 1, 1, 12, 640, 480},
                                           FlatCase{"four_by_three", 4, 3, 24, 1920, 1080},
                                           FlatCase{"tall_layer", 2, 5, 30, 100, 900}),
                         CaseName());

// With 12 samples, 0.5 lands on sample row 6, which is also the border between the two patches
// each way.
TEST(FlatLattice, CentreOfAnEvenSampleCount) {
  OndrafelMeshKnots knots(*lattice(2, 2), 12);
  knots.scale_to_layer(640, 480);
  const SurfaceSample s = knots.evaluate(0.5, 0.5);
  expect_near(s.position, Vec3d{0, 0, 0}, 1e-3);
  expect_near(s.du, Vec3d{640, 0, 0}, 1e-2);
  expect_near(s.dv, Vec3d{0, 480, 0}, 1e-2);
}

// A dome of (cols + 1) × (rows + 1) points, its points pushed about a little,
// with automatic tangents bent at the border and inside: smooth across
// every patch border.
std::unique_ptr<ControlPointGrid> smooth_auto_tangent_grid(int cols, int rows) {
  auto grid = lattice(cols, rows);
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      CpHandle& p = handle(*grid, r, c, kCpPosition);
      place(p, p.x + 0.03 * std::sin(2.0 * r + c), p.y + 0.02 * std::cos(r + 3.0 * c),
            0.6 * (1.0 - p.x * p.x) * (1.0 - 0.5 * p.y * p.y) + 0.1 * p.x * p.y);
    }
  }
  AutoTangentSettings settings;
  settings.enabled = true;
  settings.size = 1.3;
  settings.u_edge_angle = 20.0;
  settings.v_interior_angle = -15.0;
  auto smooth = std::make_unique<ControlPointGrid>();
  smooth->copy_with_auto_tangents(*grid, 1.0, 1.0, 1.0, settings);
  return smooth;
}

struct GridSurfaceCase {
  const char* name;
  std::unique_ptr<ControlPointGrid> (*make_grid)();
  int samples;
};

class GridSurface : public ::testing::TestWithParam<GridSurfaceCase> {};

// atan2 of |a × b| and a · b keeps small angles accurate, where acos of a normalised dot product
// would lose them; acos(-1) is π.
double angle_in_degrees(const Vec3d& a, const Vec3d& b) {
  const Vec3d n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const double sine = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const double cosine = a.x * b.x + a.y * b.y + a.z * b.z;
  return std::atan2(sine, cosine) * 180.0 / std::acos(-1.0);
}

// Positions, derivatives and frame normals of the scaled net at every sample
// row against de Casteljau on Bézier points taken straight from the grid,
// also on the rows of patch borders, where the derivative jumps on the
// creased grids.
TEST_P(GridSurface, MatchesDeCasteljauOnTheGridsPatches) {
  // For every pair of sample rows, span_of_row gives the patch and its local parameter. de
  // Casteljau evaluates that patch's 16 points, and the local derivatives are multiplied by cols
  // or rows because u = (span + t) / cols. The expected normal is dv × du.
  const auto grid = GetParam().make_grid();
  const int samples = GetParam().samples, cols = grid->cols, rows = grid->rows;
  const double w = 800, h = 600;
  OndrafelMeshKnots knots(*grid, samples);
  knots.scale_to_layer(800, 600);
  for (int b = 0; b <= samples; ++b) {
    for (int a = 0; a <= samples; ++a) {
      const SpanPosition at_u = span_of_row(cols, a, samples);
      const SpanPosition at_v = span_of_row(rows, b, samples);
      const PatchPoint expected = de_casteljau_patch(
          [&](int r, int c) { return patch_point(*grid, at_v.span, at_u.span, r, c, w, h); },
          at_u.t, at_v.t);
      const Vec3d du = times(expected.du, cols), dv = times(expected.dv, rows);
      const double u = static_cast<double>(a) / samples, v = static_cast<double>(b) / samples;
      const SurfaceSample s = knots.evaluate(u, v);
      SCOPED_TRACE(testing::Message() << "sample rows " << a << ", " << b);
      expect_near(s.position, expected.position, 1e-3);
      expect_near(s.du, du, 5e-3);
      expect_near(s.dv, dv, 5e-3);
      const Vec3d normal{dv.y * du.z - dv.z * du.y, dv.z * du.x - dv.x * du.z,
                         dv.x * du.y - dv.y * du.x};
      EXPECT_LT(angle_in_degrees(to_double(knots.frame_at(u, v).normal), normal), 3e-4);
    }
  }
}

// For the 2 × 3 bent grid, 24 samples put sample rows on every patch border both ways, while 27
// does so only on the three-row borders.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSurface,
    ::testing::Values(GridSurfaceCase{"smooth_four_by_three_24",
                                      [] { return smooth_auto_tangent_grid(4, 3); }, 24},
                      GridSurfaceCase{"smooth_five_by_six_30",
                                      [] { return smooth_auto_tangent_grid(5, 6); }, 30},
                      GridSurfaceCase{"creased_two_by_three_24", bent_grid, 24},
                      GridSurfaceCase{"creased_two_by_three_27", bent_grid, 27}),
    CaseName());

// The grid is changed after construction, so the new point can only come from update_control_net;
// index 3·nS + 3 is grid point (1, 1).
TEST(UpdateControlNet, RefillsTheNetFromAGridOfTheSameSize) {
  auto grid = lattice(2, 2);
  OndrafelMeshKnots knots(*grid, 12);
  place(handle(*grid, 1, 1, kCpPosition), 0.25, -0.5, 0.75);
  knots.update_control_net(*grid);
  const Vec3f& p = knots.get_net()[3 * knots.get_ns() + 3];
  EXPECT_EQ(p.x, 0.25f);
  EXPECT_EQ(p.y, -0.5f);
  EXPECT_EQ(p.z, 0.75f);
}

struct OtherSizeCase {
  const char* name;
  int cols, rows;
};

class UpdateControlNetRefuses : public ::testing::TestWithParam<OtherSizeCase> {};

// A larger grid would be written past the end of the net.
TEST_P(UpdateControlNetRefuses, AGridOfAnotherSizeAndKeepsItsNet) {
  // The comparison is bitwise, so even a partly written net would be caught.
  OndrafelMeshKnots knots(*lattice(2, 2), 12);
  const std::vector<Vec3f> before = knots.get_net();
  EXPECT_THROW(knots.update_control_net(*lattice(GetParam().cols, GetParam().rows)),
               std::invalid_argument);
  ASSERT_EQ(knots.get_net().size(), before.size());
  EXPECT_EQ(std::memcmp(knots.get_net().data(), before.data(), before.size() * sizeof(Vec3f)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateControlNetRefuses,
                         ::testing::Values(OtherSizeCase{"more_columns", 5, 2},
                                           OtherSizeCase{"more_rows", 2, 7},
                                           OtherSizeCase{"fewer_of_both", 1, 1},
                                           OtherSizeCase{"transposed", 3, 2}),
                         CaseName());

// A 20 × 20 lattice stores 21 × 21 = 441 cells. With cols set to 21 each row spans 22 cells, so
// the last cell would be at 20·22 + 21 = 461.
TEST(MeshKnots, CellsBeyondTheGridStorageAreOutOfRange) {
  auto grid = lattice(20, 20);
  grid->cols = 21;  // the last used cells would lie past the 441
  EXPECT_THROW(OndrafelMeshKnots(*grid, 12), std::out_of_range);
}

// Zero samples and a grid with zero rows are both refused with std::invalid_argument.
TEST(MeshKnots, RefusesNoSamplesAndEmptyGrids) {
  EXPECT_THROW(OndrafelMeshKnots(*lattice(2, 2), 0), std::invalid_argument);
  auto grid = lattice(2, 2);
  grid->rows = 0;
  EXPECT_THROW(OndrafelMeshKnots(*grid, 12), std::invalid_argument);
}

// A 2 × 4 grid gives nS = 7 and nT = 13. The net's pitch is 7 points of three 4-byte floats, 84
// bytes, and its data is the first x of the control points. Each basis table has 12 + 1 = 13 rows
// of nS or nT floats.
TEST(MeshKnotsAccessors, ViewTheNetAndTheTablesInPlace) {
  OndrafelMeshKnots knots(*lattice(2, 4), 12);
  const auto net = knots.get_control_points_accessor();
  EXPECT_EQ(net->get_width(), 7u);
  EXPECT_EQ(net->get_height(), 13u);
  EXPECT_EQ(net->get_row_pitch(), 84u);
  EXPECT_EQ(net->get_channel_layout(), tolvek::kThreeChannels);
  EXPECT_EQ(std::get<float*>(net->get_data()), &knots.get_control_points()[0].x);

  struct Table {
    std::shared_ptr<tolvek::HostBuffer2dArrayAccessor<float>> view;
    const std::vector<float>& values;
    std::uint64_t width;
  };
  const Table tables[] = {{knots.get_s_basis_accessor(), knots.get_basis_s(), 7},
                          {knots.get_t_basis_accessor(), knots.get_basis_t(), 13},
                          {knots.get_ds_basis_accessor(), knots.get_dbasis_s(), 7},
                          {knots.get_dt_basis_accessor(), knots.get_dbasis_t(), 13}};
  for (const Table& t : tables) {
    EXPECT_EQ(t.view->get_width(), t.width);
    EXPECT_EQ(t.view->get_height(), 13u);
    EXPECT_EQ(t.view->get_row_pitch(), t.width * 4);
    EXPECT_EQ(t.view->get_channel_layout(), tolvek::kOneChannel);
    EXPECT_EQ(std::get<float*>(t.view->get_data()), t.values.data());
  }
}

// Bit by bit, most significant first, over the stated bytes in the stated
// order: the pixel net's floats, then both knot vectors' doubles, little
// endian.
std::uint16_t reference_crc(const OndrafelMeshKnots& knots) {
  std::vector<unsigned char> bytes;
  const auto append = [&](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
  };
  append(knots.get_control_points().data(), knots.get_control_points().size() * sizeof(Vec3f));
  append(knots.get_knots_s().data(), knots.get_knots_s().size() * sizeof(double));
  append(knots.get_knots_t().data(), knots.get_knots_t().size() * sizeof(double));
  std::uint16_t crc = 0xFFFF;
  for (unsigned char byte : bytes) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

TEST(MeshKnotsCrc, CoversThePixelNetAndBothKnotVectors) {
  // The reference hashes raw memory, so the float and double sizes and little-endian order must
  // hold, or it would hash different bytes.
  static_assert(sizeof(float) == 4 && sizeof(double) == 8, "bit images");
  const std::uint16_t one = 1;
  ASSERT_EQ(*reinterpret_cast<const unsigned char*>(&one), 1) << "reference assumes little endian";
  OndrafelMeshKnots knots(*bent_grid(), 12);
  knots.scale_to_layer(720, 576);
  EXPECT_EQ(knots.compute_crc16(), reference_crc(knots));
}

// Refilling from the same grid and scaling to the same size must reproduce the CRC, and any change
// to the layer width changes the pixel floats and therefore the CRC.
TEST(MeshKnotsCrc, FollowsTheNetAndTheLayerSize) {
  auto grid = bent_grid();
  OndrafelMeshKnots knots(*grid, 12);
  knots.scale_to_layer(720, 576);
  const std::uint16_t first = knots.compute_crc16();

  knots.update_control_net(*grid);
  knots.scale_to_layer(720, 576);
  EXPECT_EQ(knots.compute_crc16(), first) << "unchanged grid and layer";

  knots.scale_to_layer(721, 576);
  EXPECT_NE(knots.compute_crc16(), first) << "wider layer";
  knots.scale_to_layer(720, 576);

  // The smallest move that changes the point's pixel float.
  const std::size_t net_index = 6 * knots.get_ns() + 3;
  const float pixel_x = knots.get_control_points()[net_index].x;
  CpHandle& p = handle(*grid, 2, 1, kCpPosition);
  while (knots.get_control_points()[net_index].x == pixel_x) {
    p.x = std::nextafter(p.x, 2.0f);
    knots.update_control_net(*grid);
    knots.scale_to_layer(720, 576);
  }
  EXPECT_NE(knots.compute_crc16(), first) << "one point moved by one pixel float step";
}

// Here sample_bounding_points appends 100 surface points, each followed by its displaced twin,
// after what the vector already held. Across 900 × 450 they are spaced 100 pixels in x and 50 in
// y. Each twin lies 12.5 toward -z, the flat lattice's normal direction, with scale 10 and bias
// 2.5.
TEST(BoundingPoints, AppendTenByTenSurfacePointsEachWithItsDisplacedTwin) {
  OndrafelMeshKnots knots(*lattice(3, 3), 9);
  knots.scale_to_layer(900, 450);
  DisplacementSettings displacement;
  displacement.scale = 10.0f;
  displacement.bias = 2.5f;
  std::vector<Point3d> points(1, Point3d{7, 7, 7});
  knots.sample_bounding_points(displacement, points);
  ASSERT_EQ(points.size(), 201u);
  EXPECT_EQ(points[0].x, 7.0);  // appended, not replaced
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      SCOPED_TRACE(testing::Message() << "sample " << i << ", " << j);
      const Point3d& on = points[1 + 2 * (10 * i + j)];
      const Point3d& off = points[2 + 2 * (10 * i + j)];
      EXPECT_NEAR(on.x, -450.0 + 100.0 * j, 0.05);
      EXPECT_NEAR(on.y, -225.0 + 50.0 * i, 0.05);
      EXPECT_NEAR(on.z, 0.0, 1e-3);
      EXPECT_NEAR(off.x, on.x, 1e-4);
      EXPECT_NEAR(off.y, on.y, 1e-4);
      EXPECT_NEAR(off.z, on.z - 12.5, 1e-4);
    }
  }
}

}  // namespace
