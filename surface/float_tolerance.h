#pragma once
// Small helpers for comparing and storing control-point coordinates.
#include <cmath>

inline bool is_within_tolerance(const float* tolerance, float a, float b) {
  return std::fabs(a - b) <= *tolerance;
}

inline float* assign_float(float* target, float value) {
  *target = value;
  return target;
}
