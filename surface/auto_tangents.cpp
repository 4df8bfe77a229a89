// Automatic tangents: every tangent handle derived from the neighbouring
// control points. Vector steps run in single precision except where a
// product or a rotation is explicitly taken in double.
#include "surface/auto_tangents.h"

#include <cmath>

#include "surface/control_point_grid.h"
#include "surface/matrix4d.h"

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
// A quarter turn as the single-precision value it has always been.
constexpr double kQuarterTurn = static_cast<double>(static_cast<float>(1.5707963267948966));

// Right-handed rotation about the normalised axis, applied in double to the
// row vector (w, 1) and rounded back to single precision.
Vec3f rotate_about_axis(const Vec3f& w, const Vec3f& axis, double radians) {
  Matrix4d rotation;
  rotation.set_axis_rotation(axis, radians);
  const Point3d r = rotation.transform_point(Point3d{w.x, w.y, w.z});
  Vec3f out;
  out.init_from_doubles(r.x, r.y, r.z);
  return out;
}

Vec3f position(const GridCells& cells, int index) {
  const CpHandle& h = grid_cell_at(cells, index).get_handle(kCpPosition);
  return Vec3f{h.x, h.y, h.z};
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
Direction direction_at(const GridCells& cells, int i, int stride, int position_on_line, int last,
                       double edge, double interior, bool mirror) {
  const Vec3f p = position(cells, i);
  if (position_on_line == 0) return {unit(position(cells, i + stride) - p), edge};
  if (position_on_line == last)
    return {unit(p - position(cells, i - stride)), mirror ? -edge : edge};
  return {compute_tangent_direction(position(cells, i - stride), p, position(cells, i + stride)),
          interior};
}
}  // namespace

Vec3f compute_tangent_direction(const Vec3f& a_point, const Vec3f& p, const Vec3f& b_point) {
  const Vec3f a = unit(a_point - p);
  const Vec3f b = unit(b_point - p);
  const Vec3f n = cross(a, b);
  if (static_cast<double>(dot(n, n)) < 1e-6) return b;
  return rotate_about_axis(unit(a + b), n, kQuarterTurn);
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
      place(cell.edit_handle(kCpMinusU), p - u);
      place(cell.edit_handle(kCpPlusU), p + u);
      place(cell.edit_handle(kCpMinusV), p - v);
      place(cell.edit_handle(kCpPlusV), p + v);
    }
  }
}
