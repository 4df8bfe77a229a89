#pragma once
// The geometry the shadow sources are framed with: a sphere around the
// scene and the light's view and projection matrices (row vectors, as
// every matrix here).

#include <vector>

#include "surface/matrix4d.h"
#include "surface/point3d.h"

namespace tolvek {

struct BoundingSphere {
  Point3d centre;
  double radius = 0.0;
};

// Starts from the widest pair of axis extremes and grows the sphere to take
// in every point outside it; not the smallest sphere, but a close one found
// in two passes. No points give radius 0 at the origin.
BoundingSphere compute_bounding_sphere(const std::vector<Point3d>& points);

// matrix ← matrix × P, with P the gluPerspective matrix for row vectors.
void multiply_perspective(double fovy_degrees, double aspect, double near, double far,
                          Matrix4d& matrix);

// The view from `eye` towards `target`, `up` fixing the roll. A direction
// parallel to `up` has no defined roll; the matrix then degenerates.
Matrix4d make_look_at(const Point3d& eye, const Point3d& target, const Point3d& up);

}  // namespace tolvek
