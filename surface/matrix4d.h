#pragma once
// 4 × 4 double matrix for row vectors: a point p becomes p × M, the
// translation sits in elements 12 to 14, and A × B applies A first.
// The composing operations (translate, scale, rotate_*) pre-multiply, M = T × M,
// so each new transform applies before those already in the matrix.
// Every operation that writes an output reads all of its inputs first, so the
// output may alias this matrix or an argument.
#include "surface/point3d.h"
#include "surface/vec3f.h"
#include "surface/vec4d.h"

struct Matrix4d {
  // Row-major: element (row r, column c) at r × 4 + c. All zero by default.
  double m[16] = {};

  void set_identity();
  static void copy(Matrix4d& dst, const Matrix4d& src);
  void copy_to(Matrix4d& out) const;

  // out = other × this.
  void multiply(const Matrix4d& other, Matrix4d& out) const;
  void multiply_by(const Matrix4d& other, Matrix4d& out) const { multiply(other, out); }

  void translate(double x, double y, double z);
  void scale(double x, double y, double z);
  void rotate_x(double degrees);
  void rotate_y(double degrees);
  void rotate_z(double degrees);
  // Replaces the matrix by the right-handed rotation about the normalised
  // axis. A zero axis stays zero, which leaves diagonal (cos, cos, cos, 1).
  void set_axis_rotation(const Vec3f& axis, double radians);

  void transpose(Matrix4d& out) const;
  // (x, y, z, 1) × M without the perspective division.
  Point3d transform_point(const Point3d& p) const;
  Vec4d transform_point_homogeneous(const Point3d& p) const;
  Vec4d transform_vec4(const Vec4d& v) const;
  // Adjugate over determinant; a singular matrix (determinant exactly 0)
  // gives its adjugate unscaled instead of failing.
  void get_inverse(Matrix4d& out) const;
};
