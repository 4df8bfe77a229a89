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

// The exact derivatives of the same functions at the same rows, per sample
// step (d/dx times 1 / samples). The surface's derivative jumps at the triple
// interior knots; a row on one takes the span on its right, as the basis
// table does.
std::vector<float> build_derivative_table(int n, const std::vector<double>& knots, int samples);

}  // namespace tolvek
