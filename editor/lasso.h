#pragma once
// The lasso: the window points of a polygon selection, and which points it
// encloses.
#include <vector>

#include "sdk/pf_basic.h"

namespace tolvek {

using LassoPolygon = std::vector<PF_Point>;

// The even-odd crossing test over the closed polygon (the last point joins
// the first). A point on a right edge counts as inside, on a left edge as
// outside; fewer than three points enclose nothing.
bool is_point_in_lasso(const LassoPolygon& polygon, int x, int y);

}  // namespace tolvek
