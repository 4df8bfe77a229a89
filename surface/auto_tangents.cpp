// Automatic tangents: every tangent handle derived from the neighbouring
// control points. Vector steps run in single precision except where a
// product or a rotation is explicitly taken in double.
#include "surface/auto_tangents.h"

#include <cmath>

#include "surface/control_point_grid.h"

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
// A quarter turn as the single-precision value it has always been.
constexpr double kQuarterTurn = static_cast<double>(static_cast<float>(1.5707963267948966));

Vec3f make_vec(float x, float y, float z) {
  Vec3f v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

Vec3f sub(const Vec3f& a, const Vec3f& b) { return make_vec(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3f add(const Vec3f& a, const Vec3f& b) { return make_vec(a.x + b.x, a.y + b.y, a.z + b.z); }

Vec3f cross(const Vec3f& a, const Vec3f& b) {
  return make_vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float squared_length(const Vec3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// A zero vector stays zero.
Vec3f unit(const Vec3f& v) {
  const float length = std::sqrt(squared_length(v));
  if (!(static_cast<double>(length) > 0.0)) return v;
  const double inverse = 1.0 / static_cast<double>(length);
  return make_vec(static_cast<float>(v.x * inverse), static_cast<float>(v.y * inverse),
                  static_cast<float>(v.z * inverse));
}

// Right-handed rotation about the normalised axis, for row vectors, in double.
Vec3f rotate_about_axis(const Vec3f& w, const Vec3f& axis, double radians) {
  const Vec3f n = unit(axis);
  const double a = n.x, b = n.y, c = n.z;
  const double cs = std::cos(radians), sn = std::sin(radians), f = 1.0 - cs;
  const double m[3][3] = {
      {a * a * f + cs, a * b * f + c * sn, a * c * f - b * sn},
      {a * b * f - c * sn, b * b * f + cs, b * c * f + a * sn},
      {a * c * f + b * sn, b * c * f - a * sn, c * c * f + cs},
  };
  const double x = w.x, y = w.y, z = w.z;
  return make_vec(static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0]),
                  static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1]),
                  static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2]));
}

Vec3f scaled(const Vec3f& v, float s) {
  const double factor = s;
  return make_vec(static_cast<float>(v.x * factor), static_cast<float>(v.y * factor),
                  static_cast<float>(v.z * factor));
}

Vec3f position(const GridCells& cells, int index) {
  const CpHandle& h = grid_cell_at(cells, index).get_handle(kCpPosition);
  return make_vec(h.x, h.y, h.z);
}

void place(CpHandle& handle, const Vec3f& p) {
  handle.x = p.x;
  handle.y = p.y;
  handle.z = p.z;
}

struct Direction {
  Vec3f along;
  double radians;
};

// One direction (u along a row, v along a column) at the point of index i,
// whose neighbours sit `stride` cells before and after it.
Direction direction_at(const GridCells& cells, int i, int stride, int position_on_line,
                       int last, double edge, double interior, bool mirror) {
  const Vec3f p = position(cells, i);
  if (position_on_line == 0) return {unit(sub(position(cells, i + stride), p)), edge};
  if (position_on_line == last)
    return {unit(sub(p, position(cells, i - stride))), mirror ? -edge : edge};
  return {compute_tangent_direction(position(cells, i - stride), p, position(cells, i + stride)),
          interior};
}
}  // namespace

Vec3f compute_tangent_direction(const Vec3f& a_point, const Vec3f& p, const Vec3f& b_point) {
  const Vec3f a = unit(sub(a_point, p));
  const Vec3f b = unit(sub(b_point, p));
  const Vec3f n = cross(a, b);
  if (static_cast<double>(squared_length(n)) < 1e-6) return b;
  return rotate_about_axis(unit(add(a, b)), n, kQuarterTurn);
}

void ControlPointGrid::apply_auto_tangents(GridCells& cells, int cols, int rows,
                                           const AutoTangentSettings& settings) {
  if (!settings.enabled) return;
  const float size = static_cast<float>(settings.size);
  const float su = (size * 2.0f) / static_cast<float>(cols * 3);
  const float sv = (size * 2.0f) / static_cast<float>(rows * 3);
  const double u_edge = settings.u_edge_angle * kDegreesToRadians;
  const double u_interior = settings.u_interior_angle * kDegreesToRadians;
  const double v_edge = settings.v_edge_angle * kDegreesToRadians;
  const double v_interior = settings.v_interior_angle * kDegreesToRadians;

  for (int j = 0; j <= rows; ++j) {
    for (int k = 0; k <= cols; ++k) {
      const int i = j * (cols + 1) + k;
      const Direction du =
          direction_at(cells, i, 1, k, cols, u_edge, u_interior, settings.mirror_u);
      const Direction dv =
          direction_at(cells, i, cols + 1, j, rows, v_edge, v_interior, settings.mirror_v);
      const Vec3f u = scaled(rotate_about_axis(du.along, dv.along, du.radians), su);
      const Vec3f v = scaled(rotate_about_axis(dv.along, du.along, dv.radians), sv);
      const Vec3f p = position(cells, i);
      OD_Cp& cell = grid_cell_at(cells, i);
      place(cell.edit_handle(kCpMinusU), sub(p, u));
      place(cell.edit_handle(kCpPlusU), add(p, u));
      place(cell.edit_handle(kCpMinusV), sub(p, v));
      place(cell.edit_handle(kCpPlusV), add(p, v));
    }
  }
}
