#pragma once
// What an expression reads of the composition and what it gives back, as
// the host and the expression helper both see them.
#include <cstddef>
#include <cstdint>
#include <optional>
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
constexpr int kTransformNames = 7;

// A failure that an expression reading the composition meets (a layer that
// is not there, a value not yet known); it is thrown into the script.
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read of a value the host does not know yet: the run ends there, as
// whatever it would give is not its own, and nothing more of the script runs.
class ValueNotKnownYet : public ExpressionError {
 public:
  using ExpressionError::ExpressionError;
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
  // The first layer of that name.
  virtual std::optional<std::size_t> find_layer(const std::string& name) const;
  // Changes whenever what the functions above answer may have changed, and
  // is never the same for two worlds that answer differently, so that the
  // helper is sent the composition only when it has not got it; 0 for a
  // world that cannot tell, whose composition goes with every evaluation.
  virtual std::uint64_t facts_version() const { return 0; }
  // After the stream's own expression; throws ExpressionError, or
  // ValueNotKnownYet.
  virtual Values transform_value(std::size_t layer, TransformName which, double frame) = 0;
  // The evaluation under way starts again from its beginning (the helper it
  // ran in was lost): what it read before is read again.
  virtual void evaluation_restarts() {}
};

// A number no world has given as its facts_version yet.
std::uint64_t new_facts_version();

// What the expression's last statement gave: a number (one value, not an
// array) or an array of numbers, not yet checked against the stream it is
// for; or why there is none.
struct ExpressionResult {
  bool ok = false;
  bool is_array = false;
  Values value;
  std::string error;  // when not ok
};

}  // namespace fxhost
