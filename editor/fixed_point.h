#pragma once
// The host's 16.16 fixed-point numbers and the narrowing of window points.
#include <cmath>
#include <cstdint>

namespace tolvek {

inline double clamp_double(double a, double lo, double hi) { return a < lo ? lo : a > hi ? hi : a; }

// Rounds half away from zero and saturates: a value beyond the 16.16 range
// becomes its nearest end instead of wrapping.
inline std::int32_t to_fixed_16_16(double v) {
  const double scaled = v * 65536.0 + (v < 0.0 ? -0.5 : 0.5);
  return static_cast<std::int32_t>(clamp_double(scaled, -2147483648.0, 2147483647.0));
}

// A window coordinate truncated toward zero into 16 bits. Beyond that range
// the truncation would wrap, or be undefined for a float past the int range,
// and a point far off the window (a deep zoom, a point near the eye plane)
// would come back inside it; it is clamped to the nearest end instead. A
// coordinate that is not a number stands at 0.
inline std::int16_t narrow_window_coordinate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int16_t>(clamp_double(v, -32768.0, 32767.0));
}

}  // namespace tolvek
