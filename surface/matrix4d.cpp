/*
 * Implements the row-vector matrix. Each composing operation builds a small transform and passes
 * it to multiply as `other`, so the result is T × M. Each operation computes into a local matrix
 * and assigns it at the end, which lets the output be this matrix or an argument. Inversion builds
 * the adjugate from 3 × 3 minors and divides it by the determinant taken along row 0.
 */
#include "surface/matrix4d.h"

#include <cmath>

namespace {

// π / 180; for example, 90 degrees becomes about 1.5708 radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;

Matrix4d make_matrix(double m0, double m1, double m2, double m3, double m4, double m5, double m6,
                     double m7, double m8, double m9, double m10, double m11, double m12,
                     double m13, double m14, double m15) {
  return Matrix4d{{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}};
}

// Determinant of the 3 × 3 minor of `m` without `row` and `column`, expanded
// along the minor's first row.
double minor_determinant(const double* m, int row, int column) {
  // The surviving indices are listed in order. For example, row 1 and column 2 give rows {0, 2, 3}
  // and columns {0, 1, 3}, so `at(r, c)` addresses the minor as a packed 3 × 3 matrix.
  int rows[3];
  int columns[3];
  for (int i = 0, r = 0, c = 0; i < 4; ++i) {
    if (i != row) rows[r++] = i;
    if (i != column) columns[c++] = i;
  }
  auto at = [&](int r, int c) { return m[rows[r] * 4 + columns[c]]; };
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

void Matrix4d::set_identity() {
  *this = make_matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void Matrix4d::copy(Matrix4d& dst, const Matrix4d& src) { dst = src; }

void Matrix4d::copy_to(Matrix4d& out) const { out = *this; }

void Matrix4d::multiply(const Matrix4d& other, Matrix4d& out) const {
  // The product is collected here and not in `out`, because `out` may be this matrix or `other`.
  // Translate and the other composing operations pass `*this` as `out`.
  Matrix4d product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      // Entry (r, c) sums other(r, k) × this(k, c), which gives other × this.
      for (int k = 0; k < 4; ++k) sum += other.m[r * 4 + k] * m[k * 4 + c];
      product.m[r * 4 + c] = sum;
    }
  }
  out = product;
}

void Matrix4d::translate(double x, double y, double z) {
  // The offset sits in row 3. A row vector (x, y, z, 1) therefore picks it up, and the existing
  // matrix then applies after it.
  multiply(make_matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1), *this);
}

void Matrix4d::scale(double x, double y, double z) {
  multiply(make_matrix(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1), *this);
}

void Matrix4d::rotate_x(double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree);
  const double s = std::sin(degrees * kRadiansPerDegree);
  // With row vectors, y' = y·c − z·s and z' = y·s + z·c. For example, 90 degrees sends (0, 1, 0)
  // to (0, 0, 1).
  multiply(make_matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1), *this);
}

void Matrix4d::rotate_y(double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree);
  const double s = std::sin(degrees * kRadiansPerDegree);
  // 90 degrees sends (0, 0, 1) to (1, 0, 0): x' = x·c + z·s and z' = −x·s + z·c.
  multiply(make_matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1), *this);
}

void Matrix4d::rotate_z(double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree);
  const double s = std::sin(degrees * kRadiansPerDegree);
  // 90 degrees sends (1, 0, 0) to (0, 1, 0): x' = x·c − y·s and y' = x·s + y·c.
  multiply(make_matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), *this);
}

void Matrix4d::set_axis_rotation(const Vec3f& axis, double radians) {
  Vec3f unit;
  axis.normalize(unit);
  const double a = unit.x;
  const double b = unit.y;
  const double c = unit.z;
  const double cos_t = std::cos(radians);
  const double sin_t = std::sin(radians);
  // These are the axis–angle terms laid out for row vectors. The matrix is the transpose of the
  // column-vector form, so element 1 holds a·b·f + c·sin.
  const double f = 1.0 - cos_t;
  *this =
      make_matrix(a * a * f + cos_t, a * b * f + c * sin_t, a * c * f - b * sin_t, 0,
                  a * b * f - c * sin_t, b * b * f + cos_t, b * c * f + a * sin_t, 0,
                  a * c * f + b * sin_t, b * c * f - a * sin_t, c * c * f + cos_t, 0, 0, 0, 0, 1);
}

void Matrix4d::transpose(Matrix4d& out) const {
  Matrix4d result;
  for (int r = 0; r < 4; ++r) {
    // Each (r, c) is written to (c, r) in a local matrix, so `out` may be this matrix.
    for (int c = 0; c < 4; ++c) result.m[c * 4 + r] = m[r * 4 + c];
  }
  out = result;
}

Point3d Matrix4d::transform_point(const Point3d& p) const {
  const Vec4d v = transform_point_homogeneous(p);
  return Point3d{v.x, v.y, v.z};
}

Vec4d Matrix4d::transform_point_homogeneous(const Point3d& p) const {
  return transform_vec4(Vec4d{p.x, p.y, p.z, 1.0});
}

Vec4d Matrix4d::transform_vec4(const Vec4d& v) const {
  // Entry c is v dotted with column c, which gives v × M. This is why the translation in elements
  // 12 to 14 reaches the result only through v.w.
  auto column = [&](int c) {
    return v.x * m[c] + v.y * m[4 + c] + v.z * m[8 + c] + v.w * m[12 + c];
  };
  return Vec4d{column(0), column(1), column(2), column(3)};
}

void Matrix4d::get_inverse(Matrix4d& out) const {
  Matrix4d adjugate;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
      // The cofactor of (r, c) is stored at (c, r). The transpose makes this the adjugate, not the
      // cofactor matrix.
      adjugate.m[c * 4 + r] = sign * minor_determinant(m, r, c);
    }
  }
  // Along the first row: the cofactors of row 0 are column 0 of the adjugate.
  double determinant = 0.0;
  for (int c = 0; c < 4; ++c) determinant += m[c] * adjugate.m[c * 4];
  // Only an exact zero skips the division. A tiny nonzero determinant still divides and can give
  // very large entries.
  if (determinant != 0.0) {
    for (double& element : adjugate.m) element /= determinant;
  }
  out = adjugate;
}
