#include "surface/basis_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tolvek {

namespace {

// The largest double below 1: the last sample must fall into the last span,
// which is half-open like every other.
const double kLastParameter = std::nextafter(1.0, 0.0);

// a / b × value, or 0 where the knot difference b is 0.
double weighted(double a, double b, double value) { return b == 0.0 ? 0.0 : a / b * value; }

// Which difference row c of a table of row_count rows uses: forward near the
// start, central inside, backward near the end. The backward difference
// reaches three rows back, so it starts at row 3; row 2 of a five-row table
// takes the central difference, which reaches exactly its first and last
// rows. Rows that no difference fits get none.
enum class Difference { kForward, kCentral, kBackward, kNone };

Difference difference_for_row(int c, int row_count) {
  if (c >= 2 && c < row_count - 3) return Difference::kCentral;
  if (c < 2 && c < row_count - 3) return Difference::kForward;
  if (c >= 3 && c >= row_count - 3) return Difference::kBackward;
  if (c >= 2 && c + 2 < row_count) return Difference::kCentral;
  return Difference::kNone;
}

}  // namespace

double compute_basis_row(const std::vector<double>& knots, int i, double x) {
  const double* t = knots.data() + i;
  double N[4];
  bool any = false;
  for (int j = 0; j < 4; ++j) {
    N[j] = (t[j] < t[j + 1] && t[j] <= x && x < t[j + 1]) ? 1.0 : 0.0;
    any = any || N[j] != 0.0;
  }
  if (!any) return 0.0;
  for (int d = 1; d <= 3; ++d) {
    for (int j = 0; j <= 3 - d; ++j) {
      N[j] = weighted(x - t[j], t[j + d] - t[j], N[j]) +
             weighted(t[j + d + 1] - x, t[j + d + 1] - t[j + 1], N[j + 1]);
    }
  }
  return N[0];
}

std::vector<float> build_basis_table(int n, const std::vector<double>& knots, int samples) {
  std::vector<float> table(static_cast<std::size_t>(samples + 1) * n);
  const double step = 1.0 / samples;
  for (int k = 0; k <= samples; ++k) {
    const double x = std::min(step * k, kLastParameter);
    for (int i = 0; i < n; ++i)
      table[static_cast<std::size_t>(k) * n + i] =
          static_cast<float>(compute_basis_row(knots, i, x));
  }
  return table;
}

std::vector<float> build_derivative_table(int n, const std::vector<float>& basis) {
  std::vector<float> table(basis.size());
  const int row_count = n > 0 ? static_cast<int>(basis.size() / n) : 0;
  const float sixth = 1.0f / 6.0f;
  const float twelfth = 1.0f / 12.0f;
  for (int column = 0; column < n; ++column) {
    const auto B = [&](int row) { return basis[static_cast<std::size_t>(row) * n + column]; };
    for (int c = 0; c < row_count; ++c) {
      float value = 0.0f;
      switch (difference_for_row(c, row_count)) {
        case Difference::kForward:
          value = (-11.0f * B(c) + 18.0f * B(c + 1) - 9.0f * B(c + 2) + 2.0f * B(c + 3)) * sixth;
          break;
        case Difference::kCentral:
          value = (B(c - 2) - 8.0f * B(c - 1) + 8.0f * B(c + 1) - B(c + 2)) * twelfth;
          break;
        case Difference::kBackward:
          value = (11.0f * B(c) - 18.0f * B(c - 1) + 9.0f * B(c - 2) - 2.0f * B(c - 3)) * sixth;
          break;
        case Difference::kNone: break;
      }
      table[static_cast<std::size_t>(c) * n + column] = value;
    }
  }
  return table;
}

}  // namespace tolvek
