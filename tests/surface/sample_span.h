#pragma once
// Which Bézier span a table row belongs to and where in it: the half-open
// knot interval that holds the row's parameter, found among the knots the
// tables are built from. A row on an interior knot belongs to the span on
// its right, unless the row's parameter rounds below the knot, which the
// knots accumulated by repeated addition allow for some counts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "surface/knot_vector.h"

namespace {

struct SpanPosition {
  int span;
  double t;  // local parameter in [0, 1]
};

inline SpanPosition span_of_row(int spans, int row, int samples) {
  const std::vector<double> knots = tolvek::make_clamped_knots(spans);
  const double x = std::min(1.0 / samples * row, std::nextafter(1.0, 0.0));
  // Four clamped zeros, then three knots per span start.
  const auto above = std::upper_bound(knots.begin(), knots.end(), x) - knots.begin();
  const int span = static_cast<int>(above - 4) / 3;
  const double start = knots[3 * span + 3], end = knots[3 * span + 4];
  return SpanPosition{span, (x - start) / (end - start)};
}

}  // namespace
