/*
 * Tests make_solid_teapot_triangles, which returns a flat vertex list of three TeapotVertex
 * entries per triangle, each with a position and a normal. The checks cover the triangle count,
 * the extent and centring of the result, mirror symmetry across z = 0, clockwise winding against
 * the stored normals, the normal direction on the body and linear scaling with size. The small
 * double-precision vector helpers serve only the winding and distance checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/solid_teapot.h"

namespace tolvek {
namespace {

using Vec3 = std::array<double, 3>;

Vec3 position(const TeapotVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// 32 patches × 100 cells × 2 triangles × 3 vertices gives 19200 vertices.
TEST(SolidTeapot, ThirtyTwoPatchesOfTenByTenCellsInTriangles) {
  // Six patches in four quarters, four patches and their mirror images.
  EXPECT_EQ(make_solid_teapot_triangles(1.0).size(), std::size_t{32 * 10 * 10 * 2 * 3});
}

TEST(SolidTeapot, SpansTheBodyRadiusAndIsCentredOnItsHeight) {
  // The data is scaled by half the size. At size 1 the height of 3.15 becomes 1.575, which is
  // ±0.7875 once centred. Radius 2 becomes 1, the handle's 3.0 becomes 1.5 and the spout lip's
  // 3.525 becomes 1.7625.
  for (const double size : {1.0, 2.0}) {
    // The bounds start far outside any vertex, so the first vertex replaces them on every axis.
    Vec3 low{1e9, 1e9, 1e9};
    Vec3 high{-1e9, -1e9, -1e9};
    for (const TeapotVertex& vertex : make_solid_teapot_triangles(size)) {
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], double{vertex.position[axis]});
        high[axis] = std::max(high[axis], double{vertex.position[axis]});
      }
    }
    // From the bottom (z = 0) to the lid's top (3.15), halved and centred.
    EXPECT_NEAR(low[1], -0.7875 * size, 1e-6);
    EXPECT_NEAR(high[1], 0.7875 * size, 1e-6);
    // The body's widest ring has radius 2 in the data.
    EXPECT_NEAR(low[2], -1.0 * size, 1e-6);
    EXPECT_NEAR(high[2], 1.0 * size, 1e-6);
    // The handle's outer curve reaches 3.0 and the spout's lip at most 3.525.
    EXPECT_NEAR(low[0], -1.5 * size, 0.01 * size);
    EXPECT_GT(high[0], 1.6 * size);
    EXPECT_LE(high[0], 1.7625 * size);
  }
}

// Every vertex with its z negated must also be a vertex, which makes the mesh symmetric about the
// z = 0 plane.
TEST(SolidTeapot, IsItsOwnMirrorImageAcrossTheHandleAndSpoutPlane) {
  using Key = std::tuple<long, long, long>;
  const auto key = [](double x, double y, double z) {
    // Coordinates are rounded to 1e-5 before comparing, so float noise does not split matching
    // points; 0.123456 becomes 12346.
    return Key{std::lround(x * 1e5), std::lround(y * 1e5), std::lround(z * 1e5)};
  };
  const auto triangles = make_solid_teapot_triangles(1.0);
  std::set<Key> points;
  for (const TeapotVertex& v : triangles)
    points.insert(key(v.position[0], v.position[1], v.position[2]));
  for (const TeapotVertex& v : triangles)
    ASSERT_EQ(points.count(key(v.position[0], v.position[1], -v.position[2])), 1u)
        << v.position[0] << " " << v.position[1] << " " << v.position[2];
}

// Measures the distance from the topmost point of a size-1 teapot on the y axis, which lies at y =
// 0.7875.
double distance_to_lid_top(const Vec3& p) {
  const Vec3 offset = minus(p, {0.0, 0.7875, 0.0});
  return std::sqrt(dot(offset, offset));
}

// Checks every normal for unit length. The counter-clockwise cross product of each triangle must
// point against its vertex normals, which means the triangles wind clockwise seen from outside.
TEST(SolidTeapot, TrianglesWindClockwiseAroundOutwardUnitNormals) {
  const auto triangles = make_solid_teapot_triangles(1.0);
  int checked = 0;
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    for (int corner = 0; corner < 3; ++corner) {
      const float* n = triangles[i + corner].normal;
      ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-5) << i;
    }
    const Vec3 a = position(triangles[i]);
    const Vec3 b = position(triangles[i + 1]);
    const Vec3 c = position(triangles[i + 2]);
    const Vec3 counter_clockwise_normal = cross(minus(b, a), minus(c, a));
    const double area = std::sqrt(dot(counter_clockwise_normal, counter_clockwise_normal));
    // The lid's first row is a loop 0.002 wide, not a point: its slivers
    // may face either way. The bottom's first row is a point: no area.
    if (area < 1e-9 || distance_to_lid_top(a) < 0.01) continue;
    // The three normals are summed without normalising, since only the sign of the dot product
    // matters.
    Vec3 normal{};
    for (int corner = 0; corner < 3; ++corner)
      for (int axis = 0; axis < 3; ++axis) normal[axis] += triangles[i + corner].normal[axis];
    ASSERT_LT(dot(counter_clockwise_normal, normal), 0.0) << "triangle " << i / 3;
    ++checked;
  }
  // More than 6000 of the 6400 triangles must take part, so the skipped slivers cannot hide a
  // wrongly wound patch.
  EXPECT_GT(checked, 6000);
}

TEST(SolidTeapot, BodyNormalsPointAwayFromTheAxis) {
  // The vertices down the front of the body, around its widest ring.
  int checked = 0;
  for (const TeapotVertex& v : make_solid_teapot_triangles(1.0)) {
    // Selects vertices on the x = 0 plane in front (z > 0.9), near mid-height, where the body's
    // outward direction is almost exactly +z.
    if (std::abs(v.position[0]) < 1e-6 && v.position[2] > 0.9 && std::abs(v.position[1]) < 0.3) {
      EXPECT_GT(v.normal[2], 0.9f) << v.position[1];
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(SolidTeapot, ScalesWithTheSize) {
  const auto unit = make_solid_teapot_triangles(1.0);
  const auto triple = make_solid_teapot_triangles(3.0);
  ASSERT_EQ(unit.size(), triple.size());
  // A stride of 97 samples 198 of the 19200 vertices. Positions must scale by 3 while normals stay
  // bit-identical.
  for (std::size_t i = 0; i < unit.size(); i += 97) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(triple[i].position[axis], 3.0f * unit[i].position[axis], 1e-5f);
      EXPECT_EQ(triple[i].normal[axis], unit[i].normal[axis]);
    }
  }
}

}  // namespace
}  // namespace tolvek
