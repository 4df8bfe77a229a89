#pragma once
// Expressions: JavaScript that computes a stream's value, evaluated by the
// embedded Duktape engine. An expression sees `thisComp` (width, height,
// pixelAspect, frameDuration, duration, numLayers, layer(name or 1-based
// index)), `thisLayer` (name, index, width, height, transform), `transform`
// (position, anchorPoint, scale, rotation, xRotation, yRotation,
// orientation, each after its own expression), `time` in seconds and
// `value`, the stream's own value. Its result is its last statement's value:
// a number, or an array of numbers.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "host/composition/animated.h"
#include "sdk/pf_basic.h"

namespace fxhost {

enum class TransformName {
  kPosition,
  kAnchorPoint,
  kScale,
  kRotation,
  kXRotation,
  kYRotation,
  kOrientation
};

// A failure that an expression reading the composition meets (a cycle, a
// layer that is not there); it becomes the expression's error.
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an expression can read of the composition.
class ExpressionWorld {
 public:
  virtual ~ExpressionWorld() = default;
  virtual A_long comp_width() const = 0;
  virtual A_long comp_height() const = 0;
  virtual double comp_pixel_aspect() const = 0;
  virtual double comp_fps() const = 0;
  virtual double comp_duration() const = 0;  // seconds
  virtual std::size_t layer_count() const = 0;
  virtual std::string layer_name(std::size_t layer) const = 0;
  virtual A_long layer_width(std::size_t layer) const = 0;
  virtual A_long layer_height(std::size_t layer) const = 0;
  // After the stream's own expression; throws ExpressionError.
  virtual Values transform_value(std::size_t layer, TransformName which, double frame) = 0;
};

struct ExpressionResult {
  bool ok = false;
  bool is_array = false;  // a number gives one value and false
  Values value;
  std::string error;  // when not ok
};

// Evaluates `text` for a stream of `layer` at `frame`.
ExpressionResult evaluate_expression(const std::string& text, ExpressionWorld& world,
                                     std::size_t layer, double frame, const Values& own_value);

// Empty when `text` compiles; else the engine's reason.
std::string check_expression_syntax(const std::string& text);

}  // namespace fxhost
