#pragma once
// Independent reference values for the spline tests: Bernstein polynomials
// and de Casteljau evaluation of a bicubic net, in double precision.
#include <array>
#include <cmath>
#include <vector>

#include "surface/vec3f.h"

namespace {

struct Vec3d {
  double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3d lerp(const Vec3d& a, const Vec3d& b, double t) {
  return Vec3d{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

inline Vec3d minus(const Vec3d& a, const Vec3d& b) {
  return Vec3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vec3d times(const Vec3d& a, double s) { return Vec3d{a.x * s, a.y * s, a.z * s}; }

// Cubic Bernstein polynomial k at t and its derivative.
inline double bernstein(int k, double t) {
  static const double kBinomial[4] = {1, 3, 3, 1};
  return kBinomial[k] * std::pow(t, k) * std::pow(1.0 - t, 3 - k);
}

inline double bernstein_derivative(int k, double t) {
  const auto quadratic = [t](int j) {
    static const double kBinomial[3] = {1, 2, 1};
    return (j < 0 || j > 2) ? 0.0 : kBinomial[j] * std::pow(t, j) * std::pow(1.0 - t, 2 - j);
  };
  return 3.0 * (quadratic(k - 1) - quadratic(k));
}

struct CurvePoint {
  Vec3d position;
  Vec3d derivative;  // per unit t
};

// de Casteljau on four points.
inline CurvePoint de_casteljau(const std::array<Vec3d, 4>& p, double t) {
  const Vec3d a = lerp(p[0], p[1], t), b = lerp(p[1], p[2], t), c = lerp(p[2], p[3], t);
  const Vec3d d = lerp(a, b, t), e = lerp(b, c, t);
  return CurvePoint{lerp(d, e, t), times(minus(e, d), 3.0)};
}

struct PatchPoint {
  Vec3d position;
  Vec3d du;  // per unit local u
  Vec3d dv;  // per unit local v
};

// A bicubic Bézier patch: `at(row, column)` gives its 4 × 4 points, rows
// along v. Curves along u per row first, then along v.
template <typename At>
PatchPoint de_casteljau_patch(At at, double u, double v) {
  std::array<Vec3d, 4> positions, du;
  for (int r = 0; r < 4; ++r) {
    const CurvePoint along_u = de_casteljau({at(r, 0), at(r, 1), at(r, 2), at(r, 3)}, u);
    positions[r] = along_u.position;
    du[r] = along_u.derivative;
  }
  const CurvePoint along_v = de_casteljau(positions, v);
  return PatchPoint{along_v.position, de_casteljau(du, v).position, along_v.derivative};
}

inline Vec3d to_double(const Vec3f& p) { return Vec3d{p.x, p.y, p.z}; }

}  // namespace
