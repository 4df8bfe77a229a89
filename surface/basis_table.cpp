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

// value / width, or 0 over a span of zero width.
double over(double value, double width) { return width == 0.0 ? 0.0 : value / width; }

// Basis function of the given degree over t[0] .. t[degree + 1] at x, raised
// from the degree-0 indicators of the half-open spans.
double basis_value(const double* t, int degree, double x) {
  double N[4];
  bool any = false;
  for (int j = 0; j <= degree; ++j) {
    N[j] = (t[j] < t[j + 1] && t[j] <= x && x < t[j + 1]) ? 1.0 : 0.0;
    any = any || N[j] != 0.0;
  }
  if (!any) return 0.0;
  for (int d = 1; d <= degree; ++d) {
    for (int j = 0; j <= degree - d; ++j) {
      N[j] = weighted(x - t[j], t[j + d] - t[j], N[j]) +
             weighted(t[j + d + 1] - x, t[j + d + 1] - t[j + 1], N[j + 1]);
    }
  }
  return N[0];
}

// d/dx of cubic basis function i from the two quadratics under it. Where x
// sits on a knot, the half-open spans pick the derivative on its right.
double compute_basis_derivative(const std::vector<double>& knots, int i, double x) {
  const double* t = knots.data() + i;
  return 3.0 *
         (over(basis_value(t, 2, x), t[3] - t[0]) - over(basis_value(t + 1, 2, x), t[4] - t[1]));
}

// (samples + 1) rows of value(i, x) for the n functions, at x = k / samples
// kept inside the last span.
template <typename Value>
std::vector<float> tabulate(int n, int samples, Value value) {
  std::vector<float> table(static_cast<std::size_t>(samples + 1) * n);
  const double step = 1.0 / samples;
  for (int k = 0; k <= samples; ++k) {
    const double x = std::min(step * k, kLastParameter);
    for (int i = 0; i < n; ++i)
      table[static_cast<std::size_t>(k) * n + i] = static_cast<float>(value(i, x));
  }
  return table;
}

}  // namespace

double compute_basis_row(const std::vector<double>& knots, int i, double x) {
  return basis_value(knots.data() + i, 3, x);
}

std::vector<float> build_basis_table(int n, const std::vector<double>& knots, int samples) {
  return tabulate(n, samples, [&](int i, double x) { return compute_basis_row(knots, i, x); });
}

std::vector<float> build_derivative_table(int n, const std::vector<double>& knots, int samples) {
  const double step = 1.0 / samples;
  return tabulate(n, samples,
                  [&](int i, double x) { return compute_basis_derivative(knots, i, x) * step; });
}

}  // namespace tolvek
