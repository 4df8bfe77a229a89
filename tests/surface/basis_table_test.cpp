#include "surface/basis_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sample_span.h"
#include "support/bezier_reference.h"
#include "support/named_case.h"
#include "surface/knot_vector.h"

namespace {

using tolvek::build_basis_table;
using tolvek::build_derivative_table;
using tolvek::make_clamped_knots;

struct TableCase {
  const char* name;
  int spans;
  int samples;
};

std::vector<float> basis_for(const TableCase& c) {
  return build_basis_table(3 * c.spans + 1, make_clamped_knots(c.spans), c.samples);
}

class BasisTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(BasisTable, HasOneRowPerSampleAndEveryRowSumsToOne) {
  const int n = 3 * GetParam().spans + 1;
  const std::vector<float> table = basis_for(GetParam());
  ASSERT_EQ(table.size(), static_cast<std::size_t>((GetParam().samples + 1) * n));
  for (int k = 0; k <= GetParam().samples; ++k) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(table[k * n + i], 0.0f) << "row " << k << " column " << i;
      sum += table[k * n + i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-6) << "row " << k;
  }
}

TEST_P(BasisTable, IsClampedAtBothEnds) {
  const int n = 3 * GetParam().spans + 1;
  const std::vector<float> table = basis_for(GetParam());
  const int last = GetParam().samples * n;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(table[i], i == 0 ? 1.0f : 0.0f) << "column " << i;
    EXPECT_NEAR(table[last + i], i == n - 1 ? 1.0f : 0.0f, 1e-6) << "column " << i;
  }
}

// With triple interior knots each span is a Bézier segment: inside span s the
// functions 3s .. 3s + 3 are the cubic Bernstein polynomials of the local
// parameter and all others vanish.
TEST_P(BasisTable, EqualsTheBernsteinPolynomialsOfEachSpan) {
  const int spans = GetParam().spans;
  const int n = 3 * spans + 1;
  const std::vector<float> table = basis_for(GetParam());
  for (int k = 0; k <= GetParam().samples; ++k) {
    const double x = static_cast<double>(k) / GetParam().samples;
    const int span = std::min(static_cast<int>(std::floor(x * spans)), spans - 1);
    const double t = x * spans - span;
    for (int i = 0; i < n; ++i) {
      const int local = i - 3 * span;
      const double expected = (local >= 0 && local <= 3) ? bernstein(local, t) : 0.0;
      EXPECT_NEAR(table[k * n + i], expected, 1e-6) << "row " << k << " column " << i;
    }
  }
}

// The derivative of each basis function per sample step: inside span s the
// functions 3s .. 3s + 3 change as the Bernstein derivatives of the local
// parameter, times the spans per unit parameter, times one sample step. Rows
// on an interior knot, where the derivative jumps, take the span the basis
// table takes there.
TEST_P(BasisTable, DerivativesAreTheBernsteinDerivativesPerSampleStep) {
  const TableCase& c = GetParam();
  const int n = 3 * c.spans + 1;
  const std::vector<float> table =
      build_derivative_table(n, make_clamped_knots(c.spans), c.samples);
  ASSERT_EQ(table.size(), static_cast<std::size_t>((c.samples + 1) * n));
  for (int k = 0; k <= c.samples; ++k) {
    const SpanPosition at = span_of_row(c.spans, k, c.samples);
    for (int i = 0; i < n; ++i) {
      const int local = i - 3 * at.span;
      const double expected = (local >= 0 && local <= 3)
                                  ? bernstein_derivative(local, at.t) * c.spans / c.samples
                                  : 0.0;
      EXPECT_NEAR(table[k * n + i], expected, 1e-7 * std::max(1.0, std::abs(expected)))
          << "row " << k << " column " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BasisTable,
    ::testing::Values(TableCase{"one_span_12", 1, 12}, TableCase{"two_spans_12", 2, 12},
                      TableCase{"three_spans_7", 3, 7}, TableCase{"ten_spans_30", 10, 30},
                      TableCase{"twenty_spans_13", 20, 13}, TableCase{"one_span_1", 1, 1},
                      TableCase{"one_span_3", 1, 3}, TableCase{"three_spans_24", 3, 24},
                      TableCase{"four_spans_30", 4, 30}, TableCase{"five_spans_30", 5, 30},
                      TableCase{"seven_spans_28", 7, 28}),
    CaseName());

TEST(BasisTable, SingleSpanRowsAtTheEnds) {
  const std::vector<float> table = build_basis_table(4, make_clamped_knots(1), 12);
  EXPECT_EQ(std::vector<float>(table.begin(), table.begin() + 4), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_NEAR(table[48], 0.0f, 1e-6);
  EXPECT_NEAR(table[49], 0.0f, 1e-6);
  EXPECT_NEAR(table[50], 0.0f, 1e-6);
  EXPECT_NEAR(table[51], 1.0f, 1e-6);
}

}  // namespace
