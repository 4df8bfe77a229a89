#pragma once
// The host's 4 x 4 matrices: row-major, used with row vectors, so the
// translation sits in elements 12 to 14 and A * B applies A first.
#include <array>

#include "sdk/aegp_basic.h"

namespace fxhost {

using Vec3 = std::array<double, 3>;

struct Matrix4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 translation(const Vec3& t);
  static Matrix4 scaling(const Vec3& s);
  // Right-handed turns about one axis, in degrees.
  static Matrix4 rotation_x(double degrees);
  static Matrix4 rotation_y(double degrees);
  static Matrix4 rotation_z(double degrees);
  // The turn that takes the local +z axis onto `direction`, keeping the local
  // +y axis as close as it can to the world's +y (which points down the
  // frame). A direction of length 0 gives the identity.
  static Matrix4 aiming(const Vec3& direction);

  Matrix4 operator*(const Matrix4& b) const;
  Vec3 apply(const Vec3& point) const;  // the point (x, y, z, 1) as a row vector
  A_Matrix4 to_host() const;
};

}  // namespace fxhost
