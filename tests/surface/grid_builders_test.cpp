/*
 * Checks two grid builders. One emits triangle vertex indices for a columns × rows vertex grid.
 * The other fills interleaved (u, v) parameters on a regular lattice, adding jitter only to
 * interior vertices. The jitter tests rebuild their expected values with a fresh generator from
 * make_mesh_jitter_generator. That works only because each new generator yields the same sequence,
 * which is also why the builder gives identical output on every call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/named_case.h"
#include "surface/grid_triangle_indices.h"
#include "surface/jittered_parameter_grid.h"
#include "surface/mesh_jitter_generator.h"

namespace {

std::vector<std::int32_t> triangle_indices(int columns, int rows) {
  // Each quad needs two triangles of three indices, so a grid with a single column or row sizes
  // this to zero.
  std::vector<std::int32_t> out(6 * (columns - 1) * (rows - 1));
  tolvek::make_grid_triangle_indices(out.data(), columns, rows);
  return out;
}

std::vector<float> parameter_grid(int columns, int rows) {
  std::vector<float> out(2 * columns * rows);
  tolvek::make_jittered_parameter_grid(columns, rows, out.data());
  return out;
}

struct TriangleCase {
  const char* name;
  int columns;
  int rows;
  std::vector<std::int32_t> expected;
};

class GridTriangleIndices : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(GridTriangleIndices, TwoTrianglesPerQuadRowByRow) {
  EXPECT_EQ(triangle_indices(GetParam().columns, GetParam().rows), GetParam().expected);
}

// Vertices are numbered row by row, index = row × columns + column. In the 3 × 2 case the first
// quad 0, 1, 3, 4 splits into 0-1-3 and 1-4-3 before the quad 1, 2, 4, 5 follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTriangleIndices,
    ::testing::Values(TriangleCase{"one_quad", 2, 2, {0, 1, 2, 1, 3, 2}},
                      TriangleCase{"three_by_two", 3, 2, {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}},
                      TriangleCase{"two_by_three", 2, 3, {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}}),
    CaseName());

TEST(JitteredParameterGrid, TwoByTwoIsTheExactCorners) {
  EXPECT_EQ(parameter_grid(2, 2), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
}

// A side with a single vertex puts every coordinate on that axis at 0, and such a grid has no
// interior vertex, so nothing is jittered.
TEST(JitteredParameterGrid, SingleVertexRowOrColumnSitsAtZero) {
  EXPECT_EQ(parameter_grid(1, 2), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(parameter_grid(2, 1), (std::vector<float>{0, 0, 1, 0}));
}

TEST(JitteredParameterGrid, ThreeByThreeJittersOnlyTheMiddleVertexTheSameEveryCall) {
  const std::vector<float> grid = parameter_grid(3, 3);
  // The amplitude is 0.05 divided by the larger side's vertex count, here 3.
  const float amplitude = 0.05f / 3.0f;
  const auto jitter = tolvek::make_mesh_jitter_generator();
  const double du = jitter->draw();
  const double dv = jitter->draw();
  const float mid_u = static_cast<float>(0.5 + du * amplitude);
  const float mid_v = static_cast<float>(0.5 + dv * amplitude);
  const std::vector<float> expected{
      0, 0,    0.5f,  0,     1, 0,     // first row
      0, 0.5f, mid_u, mid_v, 1, 0.5f,  // middle row
      0, 1,    0.5f,  1,     1, 1,     // last row
  };
  EXPECT_EQ(grid, expected);
  // The middle vertex is index 4, so its u and v are floats 8 and 9. They must stay within the
  // amplitude of 0.5 and must actually move off it.
  EXPECT_LE(std::fabs(grid[8] - 0.5f), amplitude);
  EXPECT_LE(std::fabs(grid[9] - 0.5f), amplitude);
  EXPECT_NE(grid[8], 0.5f);
  // A second build gives the same values, so the jitter does not carry over between calls.
  EXPECT_EQ(parameter_grid(3, 3), grid);
}

// An interior vertex draws u before v; border vertices draw nothing, so in a
// 4 × 3 grid the draws go (u, v) of vertex 5, then (u, v) of vertex 6, and
// the rest stay on the lattice. The amplitude follows the larger side.
TEST(JitteredParameterGrid, DrawsInVertexOrderOnlyForInteriorCoordinates) {
  const std::vector<float> grid = parameter_grid(4, 3);
  const float amplitude = 0.05f / 4.0f;
  const auto jitter = tolvek::make_mesh_jitter_generator();
  std::vector<float> expected;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The lattice value is divided in float and then widened. The jitter is added in double and
      // the sum narrowed back, which mirrors the builder closely enough for exact float equality.
      double u = static_cast<float>(j) / 3.0f;
      double v = static_cast<float>(i) / 2.0f;
      if (i == 1 && (j == 1 || j == 2)) {
        u += jitter->draw() * amplitude;
        v += jitter->draw() * amplitude;
      }
      expected.push_back(static_cast<float>(u));
      expected.push_back(static_cast<float>(v));
    }
  }
  EXPECT_EQ(grid, expected);
}

}  // namespace
