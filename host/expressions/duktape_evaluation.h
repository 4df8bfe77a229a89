#pragma once
// Expressions: JavaScript that computes a stream's value, evaluated by the
// embedded Duktape engine. An expression sees `thisComp` (width, height,
// pixelAspect, frameDuration, duration, numLayers, layer(name or 1-based
// index)), `thisLayer` (name, index, width, height, transform), `transform`
// (position, anchorPoint, scale, rotation, xRotation, yRotation,
// orientation, each after its own expression), `time` in seconds and
// `value`, the stream's own value. Its result is its last statement's value:
// a number, or an array of numbers. Runs in the expression helper, which the
// host stops when an evaluation runs past its budget.
#include <cstddef>
#include <string>

#include "host/composition/expression_world.h"

namespace fxhost {

// Evaluates `text` for a stream of `layer` at `frame`, in an engine of its
// own with a memory limit of its own: one that wants more fails itself.
// The script and the reading of what it gives run under the engine's
// protection: nothing it does can end the helper. A run that reads a value
// the world does not know yet (ValueNotKnownYet) ends at that read. Throws
// std::bad_alloc when the system had no memory for what the limit grants,
// which is the helper's failure, not the expression's.
ExpressionResult evaluate_in_duktape(const std::string& text, ExpressionWorld& world,
                                     std::size_t layer, double frame, const Values& own_value);

}  // namespace fxhost
