#include "surface/surface_evaluation.h"

#include <algorithm>
#include <cstddef>

namespace tolvek {

namespace {

// The table row of parameter p: round to nearest, kept inside the table so
// that no parameter (not even NaN) reads outside it.
std::size_t sample_row(int count, double p) {
  const double row = count * p + 0.5;
  if (!(row >= 1.0)) return 0;
  return static_cast<std::size_t>(std::min(row, static_cast<double>(count)));
}

// The sums run in float throughout, weights and scale included, where the
// shared scaled() would multiply in double.
void add_scaled(Vec3f& sum, const Vec3f& q, float weight) {
  sum.x += q.x * weight;
  sum.y += q.y * weight;
  sum.z += q.z * weight;
}

void scale(Vec3f& v, float s) {
  v.x *= s;
  v.y *= s;
  v.z *= s;
}

}  // namespace

SurfaceSample evaluate_surface(int nS, const std::vector<float>& basis_s,
                               const std::vector<float>& dbasis_s, int nT,
                               const std::vector<float>& basis_t,
                               const std::vector<float>& dbasis_t,
                               const std::vector<Vec3f>& control_points, double u, double v) {
  const int count = static_cast<int>(basis_s.size() / nS) - 1;
  const std::size_t a = sample_row(count, u) * nS;
  const std::size_t b = sample_row(count, v) * nT;
  SurfaceSample sample;
  for (int r = 0; r < nT; ++r) {
    const float Bt = basis_t[b + r];
    const float dBt = dbasis_t[b + r];
    for (int c = 0; c < nS; ++c) {
      const float Bs = basis_s[a + c];
      const float dBs = dbasis_s[a + c];
      const Vec3f& Q = control_points[static_cast<std::size_t>(r) * nS + c];
      add_scaled(sample.position, Q, Bs * Bt);
      add_scaled(sample.du, Q, dBs * Bt);
      add_scaled(sample.dv, Q, Bs * dBt);
    }
  }
  // The tables hold derivatives per sample step.
  scale(sample.du, static_cast<float>(count));
  scale(sample.dv, static_cast<float>(count));
  return sample;
}

SurfaceFrame compute_surface_frame(double u, double v, const Vec3f& position, const Vec3f& du,
                                   const Vec3f& dv) {
  SurfaceFrame frame;
  frame.position = position;
  frame.u = static_cast<float>(u);
  frame.v = static_cast<float>(v);
  frame.normal = cross(dv, du);
  const Vec3f n = unit(frame.normal);
  frame.tangent = cross(n, dv);
  frame.binormal = cross(du, n);
  return frame;
}

}  // namespace tolvek
