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
  v.init_from_doubles(0.1, -1.0 / 3.0, 1e10);
  expect_vec(v, 0.1f, -1.0f / 3.0f, 1e10f);
}

TEST(Vec3f, AddSubtractAndScaleMayWriteIntoThis) {
  Vec3f a{1.0f, 2.0f, 3.0f};
  const Vec3f b{0.5f, -4.0f, 8.0f};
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
}

struct NormalizeCase {
  const char* name;
  Vec3f in;
  Vec3f expected;
};

class Vec3fNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Vec3fNormalize, GivesUnitVectorOrLeavesZeroLength) {
  Vec3f out{9.0f, 9.0f, 9.0f};
  GetParam().in.normalize(out);
  expect_vec(out, GetParam().expected.x, GetParam().expected.y, GetParam().expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vec3fNormalize,
    ::testing::Values(NormalizeCase{"three_four", {3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}},
                      NormalizeCase{"negative_axis", {0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
                      NormalizeCase{"zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                      // Squares underflow to a zero length: copied, no infinity.
                      NormalizeCase{"underflow", {1e-30f, 0.0f, 0.0f}, {1e-30f, 0.0f, 0.0f}}),
    CaseName());

TEST(Vec3f, NormalizeMayWriteIntoThis) {
  Vec3f v{0.0f, 0.0f, 5.0f};
  v.normalize(v);
  expect_vec(v, 0.0f, 0.0f, 1.0f);
}

}  // namespace
