#pragma once
// Single-precision 3-vector of grid points, net points and screen points with
// depth. Operations write to an output value, which may be this vector itself.

struct Vec3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void init(float x_value, float y_value, float z_value);
  // Each value is rounded to float.
  void init_from_doubles(double x_value, double y_value, double z_value);

  void add(const Vec3f& other, Vec3f& out) const;
  void subtract(const Vec3f& other, Vec3f& out) const;
  // this × s, multiplied in double and rounded to float.
  void scale(double s, Vec3f& out) const;
  // this / |this| with |this| a float square root and the product in double.
  // A vector of zero length (also one whose squares underflow) is copied
  // unchanged, so no division by zero reaches the result.
  void normalize(Vec3f& out) const;
};

// The same arithmetic as values. Every step rounds to float, except where a
// helper says it works in double; callers that need another rounding spell
// it out themselves.
Vec3f operator+(const Vec3f& a, const Vec3f& b);
Vec3f operator-(const Vec3f& a, const Vec3f& b);
// v × s in double, rounded to float (as Vec3f::scale).
Vec3f scaled(const Vec3f& v, double s);
// v / |v| as Vec3f::normalize: a zero vector stays zero.
Vec3f unit(const Vec3f& v);
Vec3f cross(const Vec3f& a, const Vec3f& b);
// Products and sums in float, left to right.
float dot(const Vec3f& a, const Vec3f& b);
// The float square root of dot(v, v).
float length(const Vec3f& v);
