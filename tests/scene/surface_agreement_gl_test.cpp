// The GPU tessellation against the CPU surface: every captured vertex of a
// plain (non-adaptive) tessellation lies where the CPU surface, blended
// between its samples as linear filtering does, puts it, at the border as
// in the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "surface/grid_triangle_indices.h"
#include "surface/jittered_parameter_grid.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::MeshVertex;
using test::TessellationTest;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSubdivisions = 32;
constexpr double kTolerance = 1e-4 * kWidth;

struct GridCase {
  std::string name;
  ControlPointGrid grid;
};

void PrintTo(const GridCase& grid_case, std::ostream* out) { *out << grid_case.name; }

ControlPointGrid bent_grid() {
  ControlPointGrid grid = test::make_lattice(3, 2);
  auto move = [&](int row, int column, int slot, float dx, float dy, float dz) {
    CpHandle& handle = grid.get_cell(row * (grid.get_cols() + 1) + column).handles[slot];
    handle.x += dx;
    handle.y += dy;
    handle.z += dz;
  };
  move(1, 1, kCpPosition, 0.1f, -0.05f, 0.4f);
  move(1, 1, kCpPlusU, 0.05f, 0.1f, 0.3f);
  move(0, 0, kCpPosition, -0.1f, 0.0f, -0.2f);
  move(2, 3, kCpMinusV, 0.0f, 0.1f, 0.5f);
  move(1, 2, kCpMinusU, 0.0f, 0.0f, -0.6f);
  return grid;
}

std::vector<GridCase> grid_cases() {
  return {{"flat_lattice", test::make_lattice(2, 2)}, {"bent_grid", bent_grid()}};
}

double length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

class SurfaceAgreementTest : public TessellationTest,
                             public ::testing::WithParamInterface<GridCase> {};

TEST_P(SurfaceAgreementTest, CapturedVerticesMatchTheCpuSurface) {
  const test::EvaluatedSurface surface =
      test::evaluate_on_gpu(engine(), GetParam().grid, kSubdivisions, kWidth, kHeight);
  ComputeTriangleMeshGPU tessellator(engine(), programs(), kSubdivisions);
  NeverAbort abort;
  int triangles = 0;
  int iterations = 0;
  std::shared_ptr<PBO> buffer =
      tessellator.compute(engine(), abort, nullptr, *surface.textures, DisplacementSettings{},
                          false, 8, 0.05f, false, triangles, iterations);
  constexpr int kSide = kSubdivisions + 1;
  ASSERT_EQ(triangles, 2 * kSubdivisions * kSubdivisions);
  EXPECT_EQ(iterations, 1);

  std::vector<float> parameters(2 * kSide * kSide);
  make_jittered_parameter_grid(kSide, kSide, parameters.data());
  std::vector<std::int32_t> indices(6 * kSubdivisions * kSubdivisions);
  make_grid_triangle_indices(indices.data(), kSide, kSide);

  const std::vector<MeshVertex> vertices = test::read_buffer<MeshVertex>(*buffer, 3 * triangles);
  int border_vertices = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const MeshVertex& v = vertices[i];
    ASSERT_EQ(v.st[0], parameters[2 * indices[i]]) << i;
    ASSERT_EQ(v.st[1], parameters[2 * indices[i] + 1]) << i;
    const SurfaceFrame expected = test::reference_frame(*surface.knots, v.st[0], v.st[1]);
    if (v.st[0] == 0.0f || v.st[0] == 1.0f || v.st[1] == 0.0f || v.st[1] == 1.0f)
      ++border_vertices;
    EXPECT_NEAR(v.position[0], expected.position.x, kTolerance) << "s " << v.st[0] << " t " << v.st[1];
    EXPECT_NEAR(v.position[1], expected.position.y, kTolerance) << "s " << v.st[0] << " t " << v.st[1];
    EXPECT_NEAR(v.position[2], expected.position.z, kTolerance) << "s " << v.st[0] << " t " << v.st[1];
    // Normals are products of two derivatives in pixels: compared by
    // direction and by relative length.
    const float expected_normal[3] = {expected.normal.x, expected.normal.y, expected.normal.z};
    const double scale = length(expected_normal);
    EXPECT_NEAR(length(v.normal) / scale, 1.0, 1e-4) << i;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(v.normal[axis] / scale, expected_normal[axis] / scale, 1e-4) << i;
    }
    const float expected_tangent[3] = {expected.tangent.x, expected.tangent.y, expected.tangent.z};
    const float expected_binormal[3] = {expected.binormal.x, expected.binormal.y,
                                        expected.binormal.z};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(v.tangent[axis], expected_tangent[axis], kTolerance) << i;
      EXPECT_NEAR(v.binormal[axis], expected_binormal[axis], kTolerance) << i;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(border_vertices, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, SurfaceAgreementTest, ::testing::ValuesIn(grid_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolvek
