/*
 * Lasso membership by the even-odd crossing test.
 */
#include "editor/lasso.h"

namespace tolvek {

bool is_point_in_lasso(const LassoPolygon& polygon, int x, int y) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PF_Point& a = polygon[i];
    const PF_Point& b = polygon[j];
    // One end strictly below y and the other at or above it, so b.v never equals a.v in the
    // division, and a shared vertex counts once.
    if ((a.v < y && b.v >= y) || (b.v < y && a.v >= y)) {
      const double crossing =
          a.h + static_cast<double>(y - a.v) * (b.h - a.h) / static_cast<double>(b.v - a.v);
      if (crossing < x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace tolvek
