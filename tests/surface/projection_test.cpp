/*
 * Checks the projection helpers against hand-computed numbers. multiply_frustum and multiply_ortho
 * must build exact elements and act on points after the matrix they extend. project_point must
 * send points through model-view, projection and viewport, and refuse points whose clip w is too
 * small. ProjectionContext must keep its matrices, their product and its inverse. Most cases use a
 * frustum with l = -1, r = 3, b = -1, t = 1, n = 2, f = 6, so results can be compared with
 * EXPECT_EQ.
 */
#include "surface/projection.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "support/named_case.h"

namespace {

// The depth ProjectionContext reports for a point it cannot project; a test below checks that it
// equals minus the largest float.
constexpr float kFailedDepth = -3.4028235e38f;

Matrix4d identity() {
  Matrix4d m;
  m.set_identity();
  return m;
}

// l = -1, r = 3, b = -1, t = 1, n = 2, f = 6: every element is exact.
Matrix4d frustum(Matrix4d m = identity()) {
  multiply_frustum(-1, 3, -1, 1, 2, 6, m);
  return m;
}

void expect_vec(const Vec3f& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

TEST(Projection, FrustumElements) {
  const Matrix4d f = frustum();
  // Elements run column by column: m[0] = 2n/(r-l) = 4/4 = 1, m[5] = 2n/(t-b) = 2, m[8] =
  // (r+l)/(r-l) = 0.5, m[10] = -(f+n)/(f-n) = -2, m[11] = -1, m[14] = -2fn/(f-n) = -24/4 = -6.
  const Matrix4d expected{{1, 0, 0, 0, 0, 2, 0, 0, 0.5, 0, -2, -1, 0, 0, -6, 0}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f.m[i], expected.m[i]) << "element " << i;
}

TEST(Projection, OrthoElements) {
  Matrix4d o = identity();
  multiply_ortho(-1, 3, -1, 1, 2, 6, o);
  // m[0] = 2/(r-l) = 0.5, m[5] = 1, m[10] = -2/(f-n) = -0.5, and the last column holds
  // -(r+l)/(r-l) = -0.5 and -(f+n)/(f-n) = -2.
  const Matrix4d expected{{0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, -0.5, 0, -2, 1}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(o.m[i], expected.m[i]) << "element " << i;
}

TEST(Projection, FrustumAndOrthoApplyAfterTheMatrix) {
  Matrix4d moved = identity();
  moved.translate(0, 0, -2);
  const Matrix4d m = frustum(moved);
  // (1, 0.5, 0) is moved onto the near plane first, then projected.
  const Vec4d clip = m.transform_point_homogeneous({1, 0.5, 0});
  // Traced: the point becomes (1, 0.5, -2); x = 1 + 0.5·(-2) = 0, y = 2·0.5 = 1, z = -2·(-2) - 6 =
  // -2, w = -z = 2.
  EXPECT_EQ(clip.x, 0);
  EXPECT_EQ(clip.y, 1);
  EXPECT_EQ(clip.z, -2);
  EXPECT_EQ(clip.w, 2);

  Matrix4d o = moved;
  multiply_ortho(-1, 3, -1, 1, 2, 6, o);
  // (3, 1, -4) is moved to (3, 1, -6), the right, top and far corner, so every clip coordinate is
  // 1, e.g. z = -0.5·(-6) - 2.
  const Vec4d ortho_clip = o.transform_point_homogeneous({3, 1, -4});
  EXPECT_EQ(ortho_clip.x, 1);
  EXPECT_EQ(ortho_clip.y, 1);
  EXPECT_EQ(ortho_clip.z, 1);
  EXPECT_EQ(ortho_clip.w, 1);
}

TEST(Projection, ProjectPointMapsIntoTheViewport) {
  double x = 0;
  double y = 0;
  double z = 0;
  // NDC 0 lands halfway across the viewport: x = 10 + 100/2 = 60, y = 20 + 80/2 = 60, depth (0 +
  // 1)/2 = 0.5.
  ASSERT_TRUE(project_point(0, 0, 0, identity(), identity(), {10, 20, 100, 80}, x, y, z));
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(z, 0.5);
  // Near plane to depth 0, far plane to depth 1.
  ASSERT_TRUE(project_point(1, 0.5, -2, identity(), frustum(), {0, 0, 100, 80}, x, y, z));
  // Clip (0, 1, -2, 2) gives NDC (0, 0.5, -1), so x = 50, y = 1.5/2·80 = 60 and depth 0.
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(z, 0);
  ASSERT_TRUE(project_point(0, 0, -6, identity(), frustum(), {0, 0, 100, 80}, x, y, z));
  EXPECT_EQ(z, 1);
}

TEST(Projection, ProjectPointAppliesModelViewBeforeProjection) {
  Matrix4d model_view = identity();
  model_view.translate(0, 0, -2);
  double x = 0;
  double y = 0;
  double z = 0;
  ASSERT_TRUE(project_point(1, 0.5, 0, model_view, frustum(), {0, 0, 100, 80}, x, y, z));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(z, 0);
}

TEST(Projection, ProjectPointBehindTheCameraFailsAndLeavesOutputs) {
  double x = 7;
  double y = 8;
  double z = 9;
  // z = 1 gives clip w = -1; on failure none of the three outputs is written.
  EXPECT_FALSE(project_point(0, 0, 1, identity(), frustum(), {0, 0, 100, 80}, x, y, z));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(z, 9);
}

struct ClipWCase {
  const char* name;
  double w;
  bool projects;
};

class ProjectPointClipW : public ::testing::TestWithParam<ClipWCase> {};

// The point stays at the origin with clip w equal to the case's w, so only the w check decides; a
// pass gives NDC 0, the viewport centre (50, 40) at depth 0.5.
TEST_P(ProjectPointClipW, FailsBelowTwoToMinus52) {
  Matrix4d projection = identity();
  projection.m[15] = GetParam().w;
  double x = -1;
  double y = -1;
  double z = -1;
  EXPECT_EQ(project_point(0, 0, 0, identity(), projection, {0, 0, 100, 80}, x, y, z),
            GetParam().projects);
  if (GetParam().projects) {
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(z, 0.5);
  } else {
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(z, -1);
  }
}

// The cutoff sits between neighbouring powers of two: 2^-52 projects, 2^-53 fails, and zero,
// negative and NaN w fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectPointClipW,
    ::testing::Values(ClipWCase{"one", 1.0, true},
                      ClipWCase{"two_to_minus_52", std::ldexp(1.0, -52), true},
                      ClipWCase{"two_to_minus_53", std::ldexp(1.0, -53), false},
                      ClipWCase{"zero", 0.0, false}, ClipWCase{"negative", -1.0, false},
                      ClipWCase{"nan", std::numeric_limits<double>::quiet_NaN(), false}),
    CaseName());

TEST(ProjectionContext, KeepsMatricesViewportAndModelTimesView) {
  Matrix4d model = identity();
  model.translate(1, 0, 0);
  Matrix4d view = identity();
  view.rotate_z(90);
  const ProjectionContext context(model, view, frustum(), {100, 80});
  EXPECT_EQ(context.viewport, (Viewport{0, 0, 100, 80}));
  EXPECT_EQ(context.model.m[12], 1);
  EXPECT_EQ(context.projection.m[11], -1);
  // The model moves first, then the view turns.
  const Point3d p = context.model_view.transform_point({0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  Matrix4d round_trip;
  context.model_view.multiply(context.inverse_model_view, round_trip);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(round_trip.m[i], identity().m[i], 1e-15);
}

TEST(ProjectionContext, ProjectsWithViewOrWithModelView) {
  Matrix4d model = identity();
  model.scale(2, 2, 2);
  const ProjectionContext context(model, identity(), identity(), {100, 80});
  // Model-view doubles the point to (0.5, 1, 0): x = 1.5/2·100 = 75, y = 2/2·80 = 80; with the
  // identity view alone x = 1.25/2·100 = 62.5, y = 1.5/2·80 = 60.
  expect_vec(context.project_point_with_model_view({0.25f, 0.5f, 0}), 75, 80, 0.5f);
  expect_vec(context.project_point_with_view({0.25f, 0.5f, 0}), 62.5f, 60, 0.5f);
}

TEST(ProjectionContext, PointBehindTheCameraGetsTheFailureValue) {
  const ProjectionContext context(identity(), identity(), frustum(), {100, 80});
  EXPECT_EQ(kFailedDepth, -std::numeric_limits<float>::max());
  expect_vec(context.project_point_with_model_view({0, 0, 1}), 0, 0, kFailedDepth);
  expect_vec(context.project_point_with_view({0, 0, 1}), 0, 0, kFailedDepth);
}

TEST(ProjectionContext, TransformByInverseUndoesModelViewOnly) {
  Matrix4d model = identity();
  model.translate(10, 20, 0);
  // The projection is never inverted.
  const ProjectionContext context(model, identity(), frustum(), {100, 80});
  // Only the model's (10, 20, 0) translation is undone, so (10, 25, 0) goes to (0, 5, 0).
  expect_vec(context.transform_by_inverse({10, 25, 0}), 0, 5, 0);
}

TEST(ProjectionContext, SingularModelGivesAdjugateNotNaN) {
  const ProjectionContext context(Matrix4d{}, identity(), identity(), {100, 80});
  // Matrix4d{} serves as a singular model; the point comes back as the origin rather than as NaN
  // components.
  expect_vec(context.transform_by_inverse({10, 25, 3}), 0, 0, 0);
}

}  // namespace
