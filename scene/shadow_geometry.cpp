/*
 * Supplies the geometry for framing shadows: a two-pass bounding sphere over scene points, plus
 * perspective and look-at matrices built from small vector helpers. compute_bounding_sphere takes
 * its first diameter from extreme points per axis and then grows the sphere point by point. The
 * matrix helpers write Matrix4d entries directly in the row-vector layout.
 */
#include "scene/shadow_geometry.h"

#include <cmath>

namespace tolvek {
namespace {

Point3d minus(const Point3d& a, const Point3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double squared_distance(const Point3d& a, const Point3d& b) {
  const Point3d d = minus(a, b);
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

Point3d cross(const Point3d& a, const Point3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3d normalized(const Point3d& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

// The extremes of one axis; a later point replaces the minimum only when
// strictly smaller, and is tried as the maximum only when it did not.
struct AxisExtremes {
  Point3d low;
  Point3d high;
};

// Takes the axis as a member pointer so that one routine serves x, y and z.
void widen(AxisExtremes& extremes, const Point3d& p, double Point3d::*axis) {
  if (p.*axis < extremes.low.*axis)
    extremes.low = p;
  else if (p.*axis > extremes.high.*axis)
    extremes.high = p;
}

}  // namespace

BoundingSphere compute_bounding_sphere(const std::vector<Point3d>& points) {
  if (points.empty()) return {};
  AxisExtremes x{points.front(), points.front()};
  AxisExtremes y = x;
  AxisExtremes z = x;
  for (const Point3d& p : points) {
    widen(x, p, &Point3d::x);
    widen(y, p, &Point3d::y);
    widen(z, p, &Point3d::z);
  }
  const double span_x = squared_distance(x.low, x.high);
  const double span_y = squared_distance(y.low, y.high);
  const double span_z = squared_distance(z.low, z.high);
  // Ties go to x, then to y: spans of 16, 16 and 9 make the x pair the seed.
  const AxisExtremes& widest = (span_x >= span_y && span_x >= span_z)   ? x
                               : (span_y >= span_x && span_y >= span_z) ? y
                                                                        : z;
  BoundingSphere sphere;
  sphere.centre = {widest.low.x + (widest.high.x - widest.low.x) * 0.5,
                   widest.low.y + (widest.high.y - widest.low.y) * 0.5,
                   widest.low.z + (widest.high.z - widest.low.z) * 0.5};
  sphere.radius = std::sqrt(squared_distance(sphere.centre, widest.high));
  for (const Point3d& p : points) {
    const double s2 = squared_distance(p, sphere.centre);
    if (s2 <= sphere.radius * sphere.radius) continue;
    const double s = std::sqrt(s2);
    // The new sphere reaches p and keeps the far side of the old sphere on its rim, so its
    // diameter is s + R and its centre moves (s − R)/2 toward p. Example: seeds (0,0,0) and
    // (4,0,0) give centre (2,0,0) and R 2; the point (2,3,0) then gives s 3, radius 2.5, k 1/6 and
    // centre (2,0.5,0).
    const double radius = (s + sphere.radius) * 0.5;
    const double k = (s - radius) / s;
    sphere.centre = {sphere.centre.x + (p.x - sphere.centre.x) * k,
                     sphere.centre.y + (p.y - sphere.centre.y) * k,
                     sphere.centre.z + (p.z - sphere.centre.z) * k};
    sphere.radius = radius;
  }
  return sphere;
}

void multiply_perspective(double fovy_degrees, double aspect, double near, double far,
                          Matrix4d& matrix) {
  // f is the cotangent of half the field of view; dividing degrees by 360 halves the angle and
  // converts it to radians in one step, so 90 degrees gives f = 1.
  const double f = 1.0 / std::tan(fovy_degrees * M_PI / 360.0);
  Matrix4d p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (near + far) / (near - far);
  p.m[11] = -1.0;
  p.m[14] = 2.0 * far * near / (near - far);
  p.multiply(matrix, matrix);
}

Matrix4d make_look_at(const Point3d& eye, const Point3d& target, const Point3d& up) {
  const Point3d f = normalized(minus(target, eye));
  const Point3d s = normalized(cross(f, up));
  // s and f are unit length and perpendicular, so their cross product is already unit length.
  const Point3d u = cross(s, f);
  Matrix4d m;
  m.m[0] = s.x;
  m.m[4] = s.y;
  m.m[8] = s.z;
  m.m[1] = u.x;
  m.m[5] = u.y;
  m.m[9] = u.z;
  // The camera looks down its negative third axis, so that axis holds −f.
  m.m[2] = -f.x;
  m.m[6] = -f.y;
  m.m[10] = -f.z;
  m.m[15] = 1.0;
  m.translate(-eye.x, -eye.y, -eye.z);
  return m;
}

}  // namespace tolvek
