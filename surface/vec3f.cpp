/*
 * Implements Vec3f arithmetic in float. The member operations write through an out reference, and
 * the free helpers wrap them. As a result, scaled and unit share the double-precision path of
 * scale.
 */
#include "surface/vec3f.h"

#include <cmath>

void Vec3f::init(float x_value, float y_value, float z_value) {
  x = x_value;
  y = y_value;
  z = z_value;
}

void Vec3f::init_from_doubles(double x_value, double y_value, double z_value) {
  init(static_cast<float>(x_value), static_cast<float>(y_value), static_cast<float>(z_value));
}

// The sum is built as a temporary before it is assigned, so out may alias this.
void Vec3f::add(const Vec3f& other, Vec3f& out) const { out = *this + other; }

void Vec3f::subtract(const Vec3f& other, Vec3f& out) const { out = *this - other; }

// All three products are evaluated as arguments before init writes, so aliasing out with this is
// harmless.
void Vec3f::scale(double s, Vec3f& out) const { out.init_from_doubles(x * s, y * s, z * s); }

void Vec3f::normalize(Vec3f& out) const {
  const float norm = length(*this);
  // A NaN norm also takes this branch, because the comparison is false.
  if (!(norm > 0.0f)) {
    out = *this;
    return;
  }
  // Example: (3, 4, 0) has norm 5, factor 0.2, and gives (0.6, 0.8, 0).
  scale(1.0 / norm, out);
}

Vec3f operator+(const Vec3f& a, const Vec3f& b) { return Vec3f{a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3f operator-(const Vec3f& a, const Vec3f& b) { return Vec3f{a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3f scaled(const Vec3f& v, double s) {
  Vec3f out;
  v.scale(s, out);
  return out;
}

Vec3f unit(const Vec3f& v) {
  Vec3f out;
  v.normalize(out);
  return out;
}

// Example: cross((1, 0, 0), (0, 1, 0)) = (0, 0, 1).
Vec3f cross(const Vec3f& a, const Vec3f& b) {
  return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float length(const Vec3f& v) { return std::sqrt(dot(v, v)); }
