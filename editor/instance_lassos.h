#pragma once
// Each effect instance's lasso while one is being dragged, kept by the
// instance's sequence handle: two instances never see each other's points.
// The host may send events of different instances from different threads.
#include "editor/lasso.h"
#include "sdk/pf_basic.h"

namespace tolvek {

// A copy of the instance's points, in order; empty when it has none.
LassoPolygon get_lasso_points(PF_Handle instance);
void add_lasso_point(PF_Handle instance, const PF_Point& point);
void clear_lasso_points(PF_Handle instance);

}  // namespace tolvek
