/*
 * Builds the host's row-vector transforms and combines them. Each constructor starts from the
 * identity and sets only the elements it needs; from_axes writes the images of the local x, y and
 * z axes as the first three rows. aiming derives an orthonormal frame from a direction, using
 * cross products against the world's +y.
 */
#include "host/composition/matrix4.h"

#include <cmath>

namespace fxhost {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * kPi / 180.0; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec3 scaled(const Vec3& v, double k) { return {v[0] * k, v[1] * k, v[2] * k}; }

// Rows are the images of the local x, y and z axes.
Matrix4 from_axes(const Vec3& x, const Vec3& y, const Vec3& z) {
  Matrix4 r;
  for (int i = 0; i < 3; ++i) {
    r.m[i] = x[i];
    r.m[4 + i] = y[i];
    r.m[8 + i] = z[i];
  }
  return r;
}
}  // namespace

Matrix4 Matrix4::translation(const Vec3& t) {
  Matrix4 r;
  r.m[12] = t[0];
  r.m[13] = t[1];
  r.m[14] = t[2];
  return r;
}

Matrix4 Matrix4::scaling(const Vec3& s) {
  Matrix4 r;
  r.m[0] = s[0];
  r.m[5] = s[1];
  r.m[10] = s[2];
  return r;
}

Matrix4 Matrix4::rotation_x(double degrees) {
  const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  // With 90 degrees, c = 0 and s = 1, so local y maps to (0, 0, 1) and local z maps to (0, -1, 0).
  return from_axes({1, 0, 0}, {0, c, s}, {0, -s, c});
}

Matrix4 Matrix4::rotation_y(double degrees) {
  const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  return from_axes({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}

Matrix4 Matrix4::rotation_z(double degrees) {
  const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  return from_axes({c, s, 0}, {-s, c, 0}, {0, 0, 1});
}

Matrix4 Matrix4::aiming(const Vec3& direction) {
  const double n = length(direction);
  if (n == 0) return Matrix4{};
  const Vec3 z = scaled(direction, 1.0 / n);
  // For a direction straight along z, x = (0,1,0) × (0,0,1) = (1,0,0).
  Vec3 x = cross({0, 1, 0}, z);
  // Straight up or down the frame: any x across it will do; keep the world's.
  x = length(x) < 1e-12 ? Vec3{1, 0, 0} : scaled(x, 1.0 / length(x));
  // y = z × x completes a right-handed frame; for z = (0,0,1) and x = (1,0,0) this gives y =
  // (0,1,0), the world's own y.
  return from_axes(x, cross(z, x), z);
}

Matrix4 Matrix4::operator*(const Matrix4& b) const {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      // Row i of this matrix times column j of b, so p * A * B applies A to p first.
      for (int k = 0; k < 4; ++k) sum += m[i * 4 + k] * b.m[k * 4 + j];
      r.m[i * 4 + j] = sum;
    }
  return r;
}

Vec3 Matrix4::apply(const Vec3& p) const {
  Vec3 r;
  // The point is taken with w = 1, so the fourth column is never read and no projective divide
  // happens.
  for (int j = 0; j < 3; ++j) r[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
  return r;
}

A_Matrix4 Matrix4::to_host() const {
  A_Matrix4 r;
  // Copied row by row: element i goes to mat[i / 4][i % 4].
  for (int i = 0; i < 16; ++i) r.mat[i / 4][i % 4] = m[i];
  return r;
}

}  // namespace fxhost
