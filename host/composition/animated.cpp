/*
 * Builds keyed properties by sorting keyframes and refusing two at one frame, answers the value at
 * a frame that may be fractional by a binary search and per-component linear interpolation, and
 * applies a user's edit either to the single value or to the keyframe list. The list stays sorted
 * by frame, which at and set_at both rely on, so keyframes enter only through keyed and set_at.
 */
#include "host/composition/animated.h"

#include <algorithm>
#include <stdexcept>

namespace fxhost {

Animated Animated::keyed(std::vector<Keyframe> keys) {
  std::sort(keys.begin(), keys.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  // After sorting, equal frames sit next to each other, so comparing neighbours finds every
  // duplicate.
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i].frame == keys[i - 1].frame)
      throw std::invalid_argument("two keyframes at frame " + std::to_string(keys[i].frame));
  Animated a;
  a.keys_ = std::move(keys);
  return a;
}

Values Animated::at(double frame) const {
  if (keys_.empty()) return value_;
  if (frame <= keys_.front().frame) return keys_.front().value;
  if (frame >= keys_.back().frame) return keys_.back().value;
  // The first keyframe strictly after the frame. Because the frame lies strictly between the first
  // and last keyframes, this is never the first or past the end, so its predecessor exists.
  // Example: keys {0: 0} and {10: 20}, frame 2.5 gives t = 0.25 and value 5.
  auto right = std::upper_bound(keys_.begin(), keys_.end(), frame,
                                [](double f, const Keyframe& k) { return f < k.frame; });
  auto left = std::prev(right);
  const double t = (frame - left->frame) / double(right->frame - left->frame);
  // The result has as many components as the left keyframe.
  Values v(left->value.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = left->value[i] + (right->value[i] - left->value[i]) * t;
  return v;
}

void Animated::set_at(A_long frame, Values value) {
  if (keys_.empty()) {
    value_ = std::move(value);
    return;
  }
  // lower_bound finds the first keyframe at or after the frame, so a matching one is replaced and
  // any other is inserted in order, never duplicated.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), frame,
                             [](const Keyframe& k, A_long f) { return k.frame < f; });
  if (it != keys_.end() && it->frame == frame)
    it->value = std::move(value);
  else
    keys_.insert(it, Keyframe{frame, std::move(value)});
}

}  // namespace fxhost
