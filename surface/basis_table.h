#pragma once
// Cubic B-spline basis functions and their derivatives tabulated at evenly
// spaced parameters, so that evaluating the surface (here or on the GPU) is a
// lookup and a weighted sum. A table has samples + 1 rows of n values; row k
// belongs to the parameter k / samples.
#include <vector>

namespace tolvek {

// Basis function i of degree 3 over knots[i] .. knots[i + 4] at x
// (Cox–de Boor; spans of zero length contribute nothing).
double compute_basis_row(const std::vector<double>& knots, int i, double x);

std::vector<float> build_basis_table(int n, const std::vector<double>& knots, int samples);

// Derivatives per sample step by four-point differences down each column:
// forward at the first rows, central inside, backward at the last rows.
// Rows too close to both ends for any formula whose rows all exist are 0.
std::vector<float> build_derivative_table(int n, const std::vector<float>& basis);

}  // namespace tolvek
