#pragma once
// A property of the composition that may change in time: one value, or
// keyframes at whole frames. Between two keyframes each component moves
// linearly; before the first and after the last the nearest one holds.
#include <cstddef>
#include <vector>

#include "sdk/pf_basic.h"

namespace fxhost {

using Values = std::vector<double>;

struct Keyframe {
  A_long frame;
  Values value;
};

class Animated {
 public:
  Animated() = default;
  explicit Animated(Values value) : value_(std::move(value)) {}
  // Keyframes with distinct frames, in any order.
  static Animated keyed(std::vector<Keyframe> keys);

  bool is_keyed() const { return !keys_.empty(); }
  std::size_t dimension() const { return keys_.empty() ? value_.size() : keys_[0].value.size(); }
  // Sorted by frame.
  const std::vector<Keyframe>& keys() const { return keys_; }
  // The value when not keyed.
  const Values& value() const { return value_; }

  // The value at a frame, which may fall between whole frames.
  Values at(double frame) const;
  // As a user sets a value at a frame: a keyed property gets (or changes)
  // the keyframe there, any other takes the value.
  void set_at(A_long frame, Values value);

 private:
  Values value_;
  std::vector<Keyframe> keys_;
};

}  // namespace fxhost
