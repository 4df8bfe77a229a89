/*
 * Checks make_clamped_knots. For n spans it gives four zeros, each interior value three times,
 * then four ones: 3n + 5 values, so 8 for one span and 35 for ten.
 */
#include "surface/knot_vector.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/named_case.h"

namespace {

struct KnotCase {
  const char* name;
  int spans;
  std::vector<double> expected;
};

class ClampedKnots : public ::testing::TestWithParam<KnotCase> {};

TEST_P(ClampedKnots, FourZerosTripleInteriorKnotsFourOnes) {
  EXPECT_EQ(tolvek::make_clamped_knots(GetParam().spans), GetParam().expected);
}

// Interior values are sums of 1 / spans, not k / spans: with ten spans the
// third value is 0.1 + 0.1 + 0.1, which is not the double nearest 0.3.
constexpr double kTenth = 0.1;
constexpr double kTwoTenths = kTenth + kTenth;
constexpr double kThreeTenths = kTwoTenths + kTenth;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampedKnots,
    ::testing::Values(KnotCase{"one_span", 1, {0, 0, 0, 0, 1, 1, 1, 1}},
                      KnotCase{"two_spans", 2, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
                      KnotCase{"three_spans",
                               3,
                               {0, 0, 0, 0, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3 + 1.0 / 3,
                                1.0 / 3 + 1.0 / 3, 1.0 / 3 + 1.0 / 3, 1, 1, 1, 1}}),
    CaseName());

TEST(ClampedKnots, AccumulatesTheInteriorValues) {
  const std::vector<double> knots = tolvek::make_clamped_knots(10);
  ASSERT_EQ(knots.size(), 35u);
  // If 0.1 + 0.1 + 0.1 equalled 0.3, the next checks could not tell accumulated values from k /
  // spans.
  EXPECT_NE(kThreeTenths, 0.3);
  // Four zeros and two triples come first, so index 10 is the first copy of the third interior
  // value and index 12 its last.
  EXPECT_EQ(knots[4 + 3 * 2], kThreeTenths);
  EXPECT_EQ(knots[4 + 3 * 2 + 2], kThreeTenths);
  // 35 values less the four closing ones puts the first 1.0 at index 31.
  EXPECT_EQ(knots[31], 1.0);
}

}  // namespace
