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

void Vec3f::add(const Vec3f& other, Vec3f& out) const {
  out.init(x + other.x, y + other.y, z + other.z);
}

void Vec3f::subtract(const Vec3f& other, Vec3f& out) const {
  out.init(x - other.x, y - other.y, z - other.z);
}

void Vec3f::scale(double s, Vec3f& out) const {
  out.init_from_doubles(x * s, y * s, z * s);
}

void Vec3f::normalize(Vec3f& out) const {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0f)) {
    out = *this;
    return;
  }
  scale(1.0 / length, out);
}
