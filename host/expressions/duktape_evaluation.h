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

// Evaluates `text` for a stream of `layer` at `frame`. An expression that
// wants more than the memory limit fails itself; one that is read and fits
// in it, but not beside what its readers hold, gets what it needs, and the
// reader that holds the most is out of memory (the result says which).
ExpressionResult evaluate_in_duktape(const std::string& text, ExpressionWorld& world,
                                     std::size_t layer, double frame, const Values& own_value);

// Called, when an expression goes on wanting memory after it was refused
// and after its error was made, with the result of the innermost
// evaluation (its failure, which ends the helper); the helper ends
// after it, as nothing can unwind the engines under way.
using OutOfMemoryEnd = void (*)(const ExpressionResult& result);
void on_out_of_memory_end(OutOfMemoryEnd end);

}  // namespace fxhost
