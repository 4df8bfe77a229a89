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

using test::TessellationTest;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSubdivisions = 32;
// llvmpipe matches the CPU to about 1e-7 of the width in position and 2e-6
// in the shading frame, which comes from a normalised cross product in
// single precision; the bounds sit just above that, so that a sample read
// a fraction of a texel off already fails.
constexpr double kPositionTolerance = 3e-7;  // of the width
constexpr double kNormalTolerance = 5e-6;    // of the normal's length
constexpr double kFrameTolerance = 5e-6;     // of the width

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

// In double, so that the measure adds no float rounding of its own.
double exact_length(const Vec3f& v) {
  return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
}

double distance(const Vec3f& a, const Vec3f& b) {
  return exact_length(Vec3f{a.x - b.x, a.y - b.y, a.z - b.z});
}

// The largest deviation seen and the vertex it was seen at; a NaN counts
// as the largest.
struct Worst {
  double deviation = 0.0;
  std::size_t vertex = 0;

  void take(double value, std::size_t index) {
    if (!(value <= deviation)) *this = {value, index};
  }
};

class SurfaceAgreementTest : public TessellationTest,
                             public ::testing::WithParamInterface<GridCase> {};

TEST_P(SurfaceAgreementTest, CapturedVerticesMatchTheCpuSurface) {
  const test::EvaluatedSurface surface = evaluate(GetParam().grid, kSubdivisions, kWidth, kHeight);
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
  Worst position, normal, frame;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const MeshVertex& vertex = vertices[i];
    ASSERT_EQ(vertex.u, parameters[2 * indices[i]]) << i;
    ASSERT_EQ(vertex.v, parameters[2 * indices[i] + 1]) << i;
    const SurfaceFrame expected = test::reference_frame(*surface.knots, vertex.u, vertex.v);
    if (vertex.u == 0.0f || vertex.u == 1.0f || vertex.v == 0.0f || vertex.v == 1.0f)
      ++border_vertices;
    position.take(distance(vertex.position, expected.position) / kWidth, i);
    // Normals are products of two derivatives in pixels: compared relative
    // to their length.
    normal.take(distance(vertex.normal, expected.normal) / exact_length(expected.normal), i);
    frame.take(distance(vertex.tangent, expected.tangent) / kWidth, i);
    frame.take(distance(vertex.binormal, expected.binormal) / kWidth, i);
  }
  auto at = [&](const Worst& worst) {
    const MeshVertex& vertex = vertices[worst.vertex];
    return "at s " + std::to_string(vertex.u) + " t " + std::to_string(vertex.v);
  };
  EXPECT_LT(position.deviation, kPositionTolerance) << at(position);
  EXPECT_LT(normal.deviation, kNormalTolerance) << at(normal);
  EXPECT_LT(frame.deviation, kFrameTolerance) << at(frame);
  EXPECT_GT(border_vertices, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, SurfaceAgreementTest, ::testing::ValuesIn(grid_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolvek
