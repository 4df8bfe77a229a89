#pragma once
// Clamped cubic knot vectors with triple interior knots: every span of the
// spline is then a Bézier segment between two grid points.
#include <vector>

namespace tolvek {

// The 3 × spans + 5 knots for `spans` segments: four zeros, each interior
// value k / spans three times (accumulated by repeated addition), four ones.
std::vector<double> make_clamped_knots(int spans);

}  // namespace tolvek
