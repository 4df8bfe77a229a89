#pragma once
// What a value of a layer property or an effect stream may be, checked the
// same way whether a scene gives it or an expression computes it: how many
// numbers (one is a number, more an array), each within a range.
#include <cstddef>

#include "host/composition/expression_world.h"
#include "host/composition/layer.h"

namespace fxhost {

struct ValueRule {
  std::size_t fewest, most;  // numbers; the ones left out keep their own value
  double low, high;
};

// The properties a scene places in space (anchor, position, scale,
// orientation, rotation, point of interest) take 2 or 3 numbers, a point in
// the plane keeping its own depth; a casts-shadows value is 0 or 1.
const ValueRule& property_rule(Property property);

// Checks an expression's result as a value of a stream that follows `rule`
// and whose own value is `own`: when it is one, `result.value` becomes the
// whole value, the components it leaves out its own; else `result` fails
// with the reason.
void check_result(ExpressionResult& result, const ValueRule& rule, const Values& own);

}  // namespace fxhost
