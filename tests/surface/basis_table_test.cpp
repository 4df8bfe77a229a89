#include "surface/basis_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(
    Cases, BasisTable,
    ::testing::Values(TableCase{"one_span_12", 1, 12}, TableCase{"two_spans_12", 2, 12},
                      TableCase{"three_spans_7", 3, 7}, TableCase{"ten_spans_30", 10, 30},
                      TableCase{"twenty_spans_13", 20, 13}, TableCase{"one_span_1", 1, 1}),
    CaseName());

TEST(BasisTable, SingleSpanRowsAtTheEnds) {
  const std::vector<float> table = build_basis_table(4, make_clamped_knots(1), 12);
  EXPECT_EQ(std::vector<float>(table.begin(), table.begin() + 4), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_NEAR(table[48], 0.0f, 1e-6);
  EXPECT_NEAR(table[49], 0.0f, 1e-6);
  EXPECT_NEAR(table[50], 0.0f, 1e-6);
  EXPECT_NEAR(table[51], 1.0f, 1e-6);
}

// Which difference each row of a table of `rows` rows uses: F forward,
// C central, B backward, 0 none.
struct DifferenceCase {
  const char* name;
  std::string kinds;
};

float reference_difference(char kind, const std::vector<float>& B, int c) {
  switch (kind) {
    case 'F':
      return static_cast<float>((-11.0 * B[c] + 18.0 * B[c + 1] - 9.0 * B[c + 2] + 2.0 * B[c + 3]) /
                                6.0);
    case 'C':
      return static_cast<float>((B[c - 2] - 8.0 * B[c - 1] + 8.0 * B[c + 1] - B[c + 2]) / 12.0);
    case 'B':
      return static_cast<float>((11.0 * B[c] - 18.0 * B[c - 1] + 9.0 * B[c - 2] - 2.0 * B[c - 3]) /
                                6.0);
    default: return 0.0f;
  }
}

class DerivativeTableRows : public ::testing::TestWithParam<DifferenceCase> {};

// Two columns of unrelated, non-polynomial values, so that each formula
// gives its own result; the columns must not mix.
TEST_P(DerivativeTableRows, UseTheDifferenceThatFitsInTheTable) {
  const int rows = static_cast<int>(GetParam().kinds.size());
  std::vector<float> table, column0, column1;
  for (int r = 0; r < rows; ++r) {
    column0.push_back(static_cast<float>(std::sin(0.9 * r) + 0.05 * r * r));
    column1.push_back(static_cast<float>(std::exp(-0.3 * r) - 0.2 * r));
    table.push_back(column0.back());
    table.push_back(column1.back());
  }
  const std::vector<float> derivative = build_derivative_table(2, table);
  ASSERT_EQ(derivative.size(), table.size());
  for (int c = 0; c < rows; ++c) {
    const char kind = GetParam().kinds[c];
    EXPECT_NEAR(derivative[2 * c], reference_difference(kind, column0, c), 1e-6)
        << "row " << c << " kind " << kind;
    EXPECT_NEAR(derivative[2 * c + 1], reference_difference(kind, column1, c), 1e-6)
        << "row " << c << " kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DerivativeTableRows,
    ::testing::Values(DifferenceCase{"thirteen_rows", "FFCCCCCCCCBBB"},
                      DifferenceCase{"seven_rows", "FFCCBBB"}, DifferenceCase{"six_rows", "FFCBBB"},
                      // The backward formula would read row -1 from row 2 of
                      // tables of three to five rows.
                      DifferenceCase{"five_rows", "FFCBB"}, DifferenceCase{"four_rows", "F00B"},
                      DifferenceCase{"three_rows", "000"}, DifferenceCase{"two_rows", "00"},
                      DifferenceCase{"one_row", "0"}),
    CaseName());

struct SingleSpanCase {
  const char* name;
  int samples;
  std::vector<int> rows_with_difference;
};

std::vector<int> all_rows(int samples) {
  std::vector<int> rows;
  for (int c = 0; c <= samples; ++c) rows.push_back(c);
  return rows;
}

class SingleSpanDerivative : public ::testing::TestWithParam<SingleSpanCase> {};

// On one span the basis functions are cubics, which every four-point
// difference reproduces exactly: the table must hold the true derivative per
// sample step, up to float rounding.
TEST_P(SingleSpanDerivative, MatchesTheBernsteinDerivativePerSampleStep) {
  const int samples = GetParam().samples;
  const std::vector<float> basis = build_basis_table(4, make_clamped_knots(1), samples);
  const std::vector<float> derivative = build_derivative_table(4, basis);
  for (int c : GetParam().rows_with_difference) {
    const double x = static_cast<double>(c) / samples;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(derivative[c * 4 + i], bernstein_derivative(i, x) / samples, 3e-6)
          << "row " << c << " column " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleSpanDerivative,
                         ::testing::Values(SingleSpanCase{"four_rows", 3, {0, 3}},
                                           SingleSpanCase{"five_rows", 4, all_rows(4)},
                                           SingleSpanCase{"six_rows", 5, all_rows(5)},
                                           SingleSpanCase{"thirteen_rows", 12, all_rows(12)},
                                           SingleSpanCase{"thirty_one_rows", 30, all_rows(30)}),
                         CaseName());

}  // namespace
