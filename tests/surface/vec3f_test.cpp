/*
 * Checks Vec3f arithmetic with exact comparisons. It covers conversion from doubles, and member
 * add, subtract, scale and normalize that may write into the vector itself. It also covers the
 * free sum, difference, cross, dot, unit and length. The cases make rounding visible: scale
 * multiplies in double, while cross and dot round each product to float.
 */
#include "surface/vec3f.h"

#include <gtest/gtest.h>

#include "support/named_case.h"

namespace {

void expect_vec(const Vec3f& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

TEST(Vec3f, InitFromDoublesRoundsToFloat) {
  Vec3f v;
  // 0.1 and -1/3 have no exact binary form, so each component must equal the float nearest the
  // double.
  v.init_from_doubles(0.1, -1.0 / 3.0, 1e10);
  expect_vec(v, 0.1f, -1.0f / 3.0f, 1e10f);
}

TEST(Vec3f, AddSubtractAndScaleMayWriteIntoThis) {
  Vec3f a{1.0f, 2.0f, 3.0f};
  const Vec3f b{0.5f, -4.0f, 8.0f};
  // With a as operand and output the results are still 1 + 0.5, 2 - 4 and 3 + 8.
  a.add(b, a);
  expect_vec(a, 1.5f, -2.0f, 11.0f);
  a.subtract(b, a);
  expect_vec(a, 1.0f, 2.0f, 3.0f);
  a.scale(-0.25, a);
  expect_vec(a, -0.25f, -0.5f, -0.75f);
}

TEST(Vec3f, ScaleMultipliesInDouble) {
  // 16777215 × (1 + 2^-24) rounds to 16777216 in double arithmetic; a float
  // product with the scale rounded to float first would stay 16777215.
  const Vec3f v{16777215.0f, 0.0f, 0.0f};
  Vec3f out;
  v.scale(1.0 + 1.0 / 16777216.0, out);
  EXPECT_EQ(out.x, 16777216.0f);
  EXPECT_EQ(scaled(v, 1.0 + 1.0 / 16777216.0).x, 16777216.0f);
}

struct NormalizeCase {
  const char* name;
  Vec3f in;
  Vec3f expected;
  float length;
};

class Vec3fNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Vec3fNormalize, GivesUnitVectorOrLeavesZeroLength) {
  // out starts at 9s, so the zero and underflow cases show the input is written rather than out
  // left alone.
  Vec3f out{9.0f, 9.0f, 9.0f};
  GetParam().in.normalize(out);
  expect_vec(out, GetParam().expected.x, GetParam().expected.y, GetParam().expected.z);
}

TEST_P(Vec3fNormalize, UnitAndLengthAgreeWithIt) {
  const NormalizeCase& c = GetParam();
  expect_vec(unit(c.in), c.expected.x, c.expected.y, c.expected.z);
  EXPECT_EQ(length(c.in), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vec3fNormalize,
    ::testing::Values(NormalizeCase{"three_four", {3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}, 5.0f},
                      NormalizeCase{
                          "negative_axis", {0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 2.0f},
                      NormalizeCase{"zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
                      // Squares underflow to a zero length: copied, no infinity.
                      NormalizeCase{"underflow", {1e-30f, 0.0f, 0.0f}, {1e-30f, 0.0f, 0.0f}, 0.0f}),
    CaseName());

// 1 + 2^-12, whose square 1 + 2^-11 + 2^-24 is no float: a product rounded to
// float before the subtraction of 1 leaves 2^-11, one kept in double would
// leave 2^-11 + 2^-24.
constexpr float kOnePlus = 1.0f + 1.0f / 4096.0f;
// What k² - 1 leaves when k² is rounded to float first: 2^-11.
constexpr float kSquareExcess = 1.0f / 2048.0f;

struct PairCase {
  const char* name;
  Vec3f a, b;
  Vec3f sum, difference, cross;
  float dot;
};

class Vec3fPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(Vec3fPair, SumDifferenceCrossAndDotRoundEachStepToFloat) {
  const PairCase& c = GetParam();
  // For float_products_in_cross, x = k·k - 1·1 is kSquareExcess once k·k rounds to float, y and z
  // are 0, and dot = k + k.
  const Vec3f sum = c.a + c.b, difference = c.a - c.b, product = cross(c.a, c.b);
  expect_vec(sum, c.sum.x, c.sum.y, c.sum.z);
  expect_vec(difference, c.difference.x, c.difference.y, c.difference.z);
  expect_vec(product, c.cross.x, c.cross.y, c.cross.z);
  EXPECT_EQ(dot(c.a, c.b), c.dot);
}

// general: (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3) and dot 4 + 10 + 18 = 32; parallel has
// b = -2a, so cross is zero and dot is -2 - 8 - 0.5 = -10.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Vec3fPair,
    ::testing::Values(
        PairCase{"unit_axes", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, 0},
        PairCase{"swapped_axes", {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, -1}, 0},
        PairCase{"general", {1, 2, 3}, {4, 5, 6}, {5, 7, 9}, {-3, -3, -3}, {-3, 6, -3}, 32},
        PairCase{"parallel",
                 {1, -2, 0.5f},
                 {-2, 4, -1},
                 {-1, 2, -0.5f},
                 {3, -6, 1.5f},
                 {0, 0, 0},
                 -10.5f},
        PairCase{"float_products_in_cross",
                 {0, kOnePlus, 1},
                 {0, 1, kOnePlus},
                 {0, 1 + kOnePlus, 1 + kOnePlus},
                 {0, kOnePlus - 1, 1 - kOnePlus},
                 {kSquareExcess, 0, 0},
                 2 * kOnePlus},
        PairCase{"float_products_in_dot",
                 {kOnePlus, -1, 0},
                 {kOnePlus, 1, 0},
                 {2 * kOnePlus, 0, 0},
                 {0, -2, 0},
                 {0, 0, 2 * kOnePlus},
                 kSquareExcess}),
    CaseName());

TEST(Vec3f, NormalizeMayWriteIntoThis) {
  Vec3f v{0.0f, 0.0f, 5.0f};
  // In place, (0, 0, 5) divided by its length 5 ends as (0, 0, 1).
  v.normalize(v);
  expect_vec(v, 0.0f, 0.0f, 1.0f);
}

}  // namespace
