/*
 * Tests Matrix4d, whose 16 elements hold row r, column c at index r·4 + c. Points are row vectors
 * multiplied on the left, so translation sits in elements 12 to 14. multiply(other, out) forms
 * other × this, and translate, scale and rotate_* premultiply, so each acts on a point before the
 * transform already held. The tests also cover writing results into an operand, axis rotations in
 * radians against axis rotations in degrees, transforms that never divide by w, and get_inverse
 * giving the unscaled adjugate for singular input.
 */
#include "surface/matrix4d.h"

#include <gtest/gtest.h>
#include <cmath>

#include "support/named_case.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Matrix4d identity() {
  Matrix4d m;
  m.set_identity();
  return m;
}

// Invertible, as the inverse test below needs; other_matrix has no special role beyond differing
// from it.
Matrix4d sample_matrix() { return Matrix4d{{2, -1, 0, 3, 1, 4, -2, 0, 0, 5, 1, -1, 7, 0, 2, 1}}; }

Matrix4d other_matrix() { return Matrix4d{{1, 0, 2, 0, -3, 1, 0, 4, 0, 2, 1, 1, 1, 1, 0, 2}}; }

void expect_matrix_eq(const Matrix4d& a, const Matrix4d& b) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

void expect_matrix_near(const Matrix4d& a, const Matrix4d& b, double tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

void expect_point_near(const Point3d& p, double x, double y, double z, double tolerance) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// A default-constructed matrix is all zeros, not the identity.
TEST(Matrix4d, DefaultIsZeroAndSetIdentityGivesIdentity) {
  Matrix4d m;
  for (double element : m.m) EXPECT_EQ(element, 0.0);
  m.set_identity();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r * 4 + c], r == c ? 1.0 : 0.0);
  }
}

TEST(Matrix4d, MultiplyPutsTheArgumentOnTheLeft) {
  // out = other × this, worked out by hand for row 0 and one inner element.
  Matrix4d out;
  sample_matrix().multiply(other_matrix(), out);
  // Row 0 of other is (1, 0, 2, 0) and column 0 of sample is (2, 1, 0, 7), giving 2.
  EXPECT_EQ(out.m[0], 1 * 2 + 0 * 1 + 2 * 0 + 0 * 7);
  // Column 1 of sample is (-1, 4, 5, 0), giving -1 + 10 = 9.
  EXPECT_EQ(out.m[1], 1 * -1 + 0 * 4 + 2 * 5 + 0 * 0);
  // Row 1 of other (-3, 1, 0, 4) against column 2 of sample (0, -2, 1, 2) gives -2 + 8 = 6.
  EXPECT_EQ(out.m[6], -3 * 0 + 1 * -2 + 0 * 1 + 4 * 2);
  // The product applies its left factor first.
  const Point3d p{1, 2, 3};
  // With row vectors, p × (other × sample) equals (p × other) × sample, which is what the stepwise
  // version computes.
  const Vec4d via_product = out.transform_point_homogeneous(p);
  const Vec4d stepwise =
      sample_matrix().transform_vec4(other_matrix().transform_point_homogeneous(p));
  EXPECT_EQ(via_product.x, stepwise.x);
  EXPECT_EQ(via_product.y, stepwise.y);
  EXPECT_EQ(via_product.z, stepwise.z);
  EXPECT_EQ(via_product.w, stepwise.w);
}

// The output may be the same object as this or as other and still match a separate output;
// multiply_by gives the same product here.
TEST(Matrix4d, MultiplyIntoThisOrOtherEqualsSeparateOutput) {
  Matrix4d separate;
  sample_matrix().multiply(other_matrix(), separate);

  Matrix4d into_this = sample_matrix();
  into_this.multiply(other_matrix(), into_this);
  expect_matrix_eq(into_this, separate);

  Matrix4d into_other = other_matrix();
  sample_matrix().multiply(into_other, into_other);
  expect_matrix_eq(into_other, separate);

  Matrix4d by = sample_matrix();
  by.multiply_by(other_matrix(), by);
  expect_matrix_eq(by, separate);
}

TEST(Matrix4d, CopyAndCopyToDuplicateAllElements) {
  Matrix4d a;
  Matrix4d::copy(a, sample_matrix());
  expect_matrix_eq(a, sample_matrix());
  Matrix4d b;
  other_matrix().copy_to(b);
  expect_matrix_eq(b, other_matrix());
}

// rotate_z(90) and then translate(1, 0, 0) must leave T × R, the translation premultiplied.
TEST(Matrix4d, TranslateAfterRotateMovesThePointFirst) {
  Matrix4d rotation = identity();
  rotation.rotate_z(90);
  Matrix4d m = rotation;
  m.translate(1, 0, 0);

  Matrix4d t = identity();
  // Element 12 is the x translation in the last row.
  t.m[12] = 1;
  Matrix4d expected;
  rotation.multiply(t, expected);  // T × R
  expect_matrix_eq(m, expected);
  // (0, 0, 0) is moved to (1, 0, 0), then turned to (0, 1, 0).
  expect_point_near(m.transform_point({0, 0, 0}), 0, 1, 0, 1e-15);
}

// The point (1, 1, 1) is scaled to (2, 3, 4) and then moved by (1, 2, 3), giving (3, 5, 7).
TEST(Matrix4d, ScalePremultiplies) {
  Matrix4d m = identity();
  m.translate(1, 2, 3);
  m.scale(2, 3, 4);
  // Scaled first, then moved.
  const Point3d p = m.transform_point({1, 1, 1});
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(p.z, 7);
}

struct RotateCase {
  const char* name;
  // Pointer to the member rotation to test; it takes degrees.
  void (Matrix4d::*rotate)(double);
  Point3d in;
  Point3d expected;
  Vec3f axis;
};

class Matrix4dRotate : public ::testing::TestWithParam<RotateCase> {};

TEST_P(Matrix4dRotate, QuarterTurnIsRightHandedAndMatchesAxisRotation) {
  const RotateCase& c = GetParam();
  Matrix4d m = identity();
  (m.*c.rotate)(90);
  const Point3d p = m.transform_point(c.in);
  expect_point_near(p, c.expected.x, c.expected.y, c.expected.z, 1e-15);

  Matrix4d about_axis;
  // The constant is π / 180, so 90 degrees become the radians that set_axis_rotation takes.
  about_axis.set_axis_rotation(c.axis, 90 * 0.017453292519943295);
  expect_matrix_near(about_axis, m, 1e-15);
}

// Right-handed quarter turns: about x, y goes to z; about y, x goes to -z; about z, x goes to y.
INSTANTIATE_TEST_SUITE_P(
    Axes, Matrix4dRotate,
    ::testing::Values(RotateCase{"x", &Matrix4d::rotate_x, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                      RotateCase{"y", &Matrix4d::rotate_y, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      RotateCase{"z", &Matrix4d::rotate_z, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
    CaseName());

TEST(Matrix4d, AxisRotationOfXAboutYByQuarterTurnGivesMinusZ) {
  Matrix4d m = sample_matrix();  // replaced entirely
  m.set_axis_rotation({0, 1, 0}, kPi / 2);
  expect_point_near(m.transform_point({1, 0, 0}), 0, 0, -1, 1e-15);
  // sample_matrix had 7 in element 12, so a zero here shows the old translation was overwritten.
  EXPECT_EQ(m.m[12], 0);
  EXPECT_EQ(m.m[15], 1);
}

// An axis of length 2 gives the same result as a unit axis. The diagonal case is compared more
// loosely, since its terms carry rounding.
TEST(Matrix4d, AxisRotationNormalisesTheAxis) {
  Matrix4d m;
  m.set_axis_rotation({0, 2, 0}, kPi / 2);
  expect_point_near(m.transform_point({1, 0, 0}), 0, 0, -1, 1e-15);
  // A third of a turn about the diagonal carries x to y.
  m.set_axis_rotation({3, 3, 3}, 2 * kPi / 3);
  expect_point_near(m.transform_point({1, 0, 0}), 0, 1, 0, 1e-6);
}

// With a zero axis no normalising blows up: only cos(angle) on the first three diagonal entries
// and 1 in the corner remain.
TEST(Matrix4d, AxisRotationAboutZeroAxisIsUniformScaleByCosine) {
  Matrix4d m;
  m.set_axis_rotation({0, 0, 0}, 1.0);
  const double c = std::cos(1.0);
  expect_matrix_eq(m, Matrix4d{{c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1}});
}

// The output may be the matrix itself.
TEST(Matrix4d, TransposeMayWriteIntoThis) {
  Matrix4d m = sample_matrix();
  m.transpose(m);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r * 4 + c], sample_matrix().m[c * 4 + r]);
  }
}

// Row 0 column 3 feeds x into w, element 13 adds 10 to y, and element 15 scales w by 4.
TEST(Matrix4d, TransformsUseRowVectorsWithoutDivision) {
  Matrix4d m = identity();
  m.m[15] = 4;   // w is not divided out
  m.m[3] = 1;    // w picks up x
  m.m[13] = 10;  // translation in the last row
  const Point3d p = m.transform_point({2, 3, 5});
  // x stays 2 because the result is not divided by w; y is 3 + 10.
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 13);
  EXPECT_EQ(p.z, 5);
  const Vec4d h = m.transform_point_homogeneous({2, 3, 5});
  // w = x·1 + 1·4 = 6.
  EXPECT_EQ(h.w, 2 + 4);
  const Vec4d v = m.transform_vec4({2, 3, 5, 0.5});
  // With w = 0.5 the translation counts half: y = 3 + 0.5·10 = 8, and w = 2·1 + 0.5·4 = 4.
  EXPECT_EQ(v.y, 3 + 5);
  EXPECT_EQ(v.w, 2 + 2);
}

// Scaling by powers of two and whole translations keep every step exact. The inverse undoes the
// translation and then the scale, built here by premultiplying the translation.
TEST(Matrix4d, InverseOfExactMatrixIsExact) {
  Matrix4d m = identity();
  m.translate(3, 5, 7);
  m.scale(2, 4, 0.5);
  Matrix4d inverse;
  m.get_inverse(inverse);
  Matrix4d expected = identity();
  expected.scale(0.5, 0.25, 2);
  expected.translate(-3, -5, -7);
  expect_matrix_eq(inverse, expected);
}

// Inverting into itself and multiplying by the original must give the identity to rounding.
TEST(Matrix4d, InverseTimesMatrixIsIdentityAndMayWriteIntoThis) {
  Matrix4d m = sample_matrix();
  m.get_inverse(m);
  Matrix4d product;
  m.multiply(sample_matrix(), product);
  expect_matrix_near(product, identity(), 1e-14);
}

// Pairs a singular matrix with the result get_inverse must write, the adjugate without division by
// the zero determinant.
struct SingularCase {
  const char* name;
  Matrix4d matrix;
  Matrix4d adjugate;
};

class Matrix4dSingularInverse : public ::testing::TestWithParam<SingularCase> {};

TEST_P(Matrix4dSingularInverse, GivesTheAdjugateUnscaled) {
  Matrix4d out;
  GetParam().matrix.get_inverse(out);
  expect_matrix_eq(out, GetParam().adjugate);
}

// The zero matrix gives zeros. Two equal rows leave nonzero entries only in the first two columns,
// with opposite signs.
INSTANTIATE_TEST_SUITE_P(
    Cases, Matrix4dSingularInverse,
    ::testing::Values(SingularCase{"zero", Matrix4d{}, Matrix4d{}},
                      SingularCase{
                          "equal_rows", Matrix4d{{1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 2, 3, 0, 1, 1}},
                          Matrix4d{{-3, 3, 0, 0, -16, 16, 0, 0, 1, -1, 0, 0, 8, -8, 0, 0}}}),
    CaseName());

}  // namespace
