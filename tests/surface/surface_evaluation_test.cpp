/*
 * Checks evaluate_surface, which reads position and both derivatives of a cubic Bézier spline
 * surface from precomputed basis and derivative tables. Each sample row is compared with de
 * Casteljau evaluation of the patch that holds it. Further tests check how parameters are rounded
 * and clamped to rows. compute_surface_frame is tested apart, building a normal, tangent and
 * binormal from the two derivatives.
 */
#include "surface/surface_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sample_span.h"
#include "support/bezier_reference.h"
#include "support/named_case.h"
#include "surface/basis_table.h"
#include "surface/knot_vector.h"

namespace {

// A net of (3 × cols + 1) × (3 × rows + 1) points in pixels with its tables.
struct SplineSurface {
  // Each patch adds three control points per direction, and neighbouring patches share their edge
  // points, hence 3 × count + 1.
  int nS, nT, samples;
  std::vector<float> basis_s, dbasis_s, basis_t, dbasis_t;
  // Row-major: point (r, c) sits at r·nS + c.
  std::vector<Vec3f> net;

  SplineSurface(int cols, int rows, int sample_count)
      : nS(3 * cols + 1), nT(3 * rows + 1), samples(sample_count) {
    const std::vector<double> knots_s = tolvek::make_clamped_knots(cols);
    const std::vector<double> knots_t = tolvek::make_clamped_knots(rows);
    basis_s = tolvek::build_basis_table(nS, knots_s, samples);
    basis_t = tolvek::build_basis_table(nT, knots_t, samples);
    dbasis_s = tolvek::build_derivative_table(nS, knots_s, samples);
    dbasis_t = tolvek::build_derivative_table(nT, knots_t, samples);
    // A lattice with every point pushed about, so no two patches agree.
    for (int r = 0; r < nT; ++r)
      for (int c = 0; c < nS; ++c)
        net.push_back(Vec3f{static_cast<float>(40.0 * c + 9.0 * std::sin(1.3 * r + c)),
                            static_cast<float>(30.0 * r + 7.0 * std::cos(0.7 * c * r)),
                            static_cast<float>(25.0 * std::sin(0.5 * c) * std::cos(0.4 * r))});
  }

  SurfaceSample evaluate(double u, double v) const {
    return tolvek::evaluate_surface(nS, basis_s, dbasis_s, nT, basis_t, dbasis_t, net, u, v);
  }

  // de Casteljau on the patch that holds sample rows (a, b); derivatives
  // per unit surface parameter.
  PatchPoint reference(int a, int b) const {
    // 3·cols + 1 points give back cols patches.
    const int cols = (nS - 1) / 3, rows = (nT - 1) / 3;
    const SpanPosition u = span_of_row(cols, a, samples), v = span_of_row(rows, b, samples);
    // The patch's block starts at net row 3·v.span and column 3·u.span.
    PatchPoint p = de_casteljau_patch(
        [&](int r, int c) { return to_double(net[(3 * v.span + r) * nS + 3 * u.span + c]); }, u.t,
        v.t);
    // de Casteljau differentiates by the patch's local parameter; scaling by the patch count gives
    // a derivative per unit of the whole surface parameter.
    p.du = times(p.du, cols);
    p.dv = times(p.dv, rows);
    return p;
  }
};

void expect_near(const Vec3f& actual, const Vec3d& expected, double tolerance, const char* what,
                 int a, int b) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " at rows " << a << ", " << b;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " at rows " << a << ", " << b;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " at rows " << a << ", " << b;
}

struct PatchCase {
  const char* name;
  int cols, rows, samples;
};

class EvaluateSurface : public ::testing::TestWithParam<PatchCase> {};

// Derivatives too at every row, also where a row lies on a patch border and
// the derivative jumps.
TEST_P(EvaluateSurface, MatchesDeCasteljauOnTheNet) {
  const PatchCase& c = GetParam();
  const SplineSurface surface(c.cols, c.rows, c.samples);
  // All (samples + 1)² rows, both ends included.
  for (int b = 0; b <= c.samples; ++b) {
    for (int a = 0; a <= c.samples; ++a) {
      const SurfaceSample s =
          surface.evaluate(static_cast<double>(a) / c.samples, static_cast<double>(b) / c.samples);
      const PatchPoint expected = surface.reference(a, b);
      // Positions reach hundreds of pixels in float, so positions get 2e-3 and derivatives 5e-3.
      expect_near(s.position, expected.position, 2e-3, "position", a, b);
      expect_near(s.du, expected.du, 5e-3, "du", a, b);
      expect_near(s.dv, expected.dv, 5e-3, "dv", a, b);
    }
  }
}

// 24 and 40 put rows on every interior patch border; 26 for three patches puts none there.
INSTANTIATE_TEST_SUITE_P(Cases, EvaluateSurface,
                         ::testing::Values(PatchCase{"single_patch_12", 1, 1, 12},
                                           PatchCase{"single_patch_5", 1, 1, 5},
                                           PatchCase{"single_patch_4", 1, 1, 4},
                                           PatchCase{"two_by_three_24", 2, 3, 24},
                                           PatchCase{"five_by_four_30", 5, 4, 30},
                                           PatchCase{"three_by_three_26", 3, 3, 26},
                                           PatchCase{"four_by_one_40", 4, 1, 40}),
                         CaseName());

TEST(EvaluateSurface, RoundsTheParameterToTheNearestSampleRow) {
  const SplineSurface surface(1, 1, 12);
  const SurfaceSample at_row = surface.evaluate(5.0 / 12, 7.0 / 12);
  // Rows are 1/12 ≈ 0.083 apart; a 0.04 shift stays nearest rows 5 and 7, so the values must match
  // exactly.
  const SurfaceSample nearby = surface.evaluate(5.0 / 12 + 0.04, 7.0 / 12 - 0.04);
  EXPECT_EQ(nearby.position.x, at_row.position.x);
  EXPECT_EQ(nearby.position.y, at_row.position.y);
  EXPECT_EQ(nearby.du.z, at_row.du.z);
}

TEST(EvaluateSurface, ParametersOutsideTheRangeTakeTheEndRows) {
  const SplineSurface surface(2, 2, 12);
  const SurfaceSample corner = surface.evaluate(1.0, 0.0);
  // u above 1 takes the last row and v below 0 the first; a NaN v also lands on the first row,
  // giving the (1, 0) corner each time.
  for (const auto& uv :
       {std::pair{1.7, -0.4}, std::pair{1e300, -1e300}, std::pair{1.0, std::nan("")}}) {
    const SurfaceSample s = surface.evaluate(uv.first, uv.second);
    EXPECT_EQ(s.position.x, corner.position.x);
    EXPECT_EQ(s.position.y, corner.position.y);
    EXPECT_EQ(s.position.z, corner.position.z);
  }
}

struct FrameCase {
  const char* name;
  Vec3f du, dv;
  Vec3f normal, tangent, binormal;
};

class SurfaceFrameOf : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SurfaceFrameOf, Derivatives) {
  const FrameCase& c = GetParam();
  const Vec3f position{1.0f, 2.0f, 3.0f};
  const SurfaceFrame f = tolvek::compute_surface_frame(0.25, 0.75, position, c.du, c.dv);
  const auto expect = [](const Vec3f& actual, const Vec3f& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
  };
  expect(f.position, position, "position");
  EXPECT_EQ(f.u, 0.25f);
  // u and v come back as floats, exactly 0.25 and 0.75.
  EXPECT_EQ(f.v, 0.75f);
  expect(f.normal, c.normal, "normal");
  expect(f.tangent, c.tangent, "tangent");
  expect(f.binormal, c.binormal, "binormal");
}

// The expected frames give the normal as cross(dv, du): (200, 0, 0) and (0, 100, 0) yield (0, 0,
// -20000). The tangent runs along du with dv's length (100, 0, 0), the binormal along dv with du's
// length (0, 200, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceFrameOf,
    ::testing::Values(
        // A flat layer of 200 × 100 pixels: the normal points toward -z.
        FrameCase{"flat_layer", {200, 0, 0}, {0, 100, 0}, {0, 0, -20000}, {100, 0, 0}, {0, 200, 0}},
        FrameCase{"tilted", {2, 0, 0}, {0, 0, 3}, {0, 6, 0}, {3, 0, 0}, {0, 0, 2}},
        // Parallel derivatives: no normal, and nothing divides by its length.
        FrameCase{"degenerate", {1, 1, 0}, {2, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
    CaseName());

}  // namespace
