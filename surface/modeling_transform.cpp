#include "surface/modeling_transform.h"

#include <cmath>

#include "surface/projection.h"
#include "surface/vec3f.h"

namespace tolvek {
namespace {

// A point is moved by -anchor, scaled, turned by the rotation (z, then y,
// then x) and by the orientation the same way, moved by the position and
// by half the composition: each operation here applies before the ones
// already in the matrix.
Matrix4d layer_to_world_3d(const ModelingTransform& t) {
  Matrix4d m;
  m.set_identity();
  m.translate(t.comp_size.width * 0.5, t.comp_size.height * 0.5, 0.0);
  m.translate(t.position.x, t.position.y, t.position.z);
  m.rotate_x(t.orientation.x);
  m.rotate_y(t.orientation.y);
  m.rotate_z(t.orientation.z);
  m.rotate_x(t.rotation.x);
  m.rotate_y(t.rotation.y);
  m.rotate_z(t.rotation.z);
  m.scale(t.scale.x, t.scale.y, t.scale.z);
  m.translate(-t.anchor.x, -t.anchor.y, -t.anchor.z);
  return m;
}

// World units per render pixel along one camera axis at the layer's depth,
// measured by projecting a unit step along that axis centred on the layer
// origin. A step that cannot be projected (the layer at or behind the eye,
// or no camera at all) or that spans no pixel gives 0, so the 2D offsets then
// leave the layer where the 3D transform put it instead of sending it to
// infinity.
double world_units_per_pixel(const Vec3f& origin, const Vec3f& axis, int window_coordinate,
                             const ModelingTransform& t) {
  const Viewport viewport = {0, 0, t.render_size.width, t.render_size.height};
  const Vec3f half = scaled(axis, 0.5);
  const Vec3f ends[2] = {origin + half, origin - half};
  double window[2][3];
  for (int i = 0; i < 2; ++i)
    if (!project_point(ends[i].x, ends[i].y, ends[i].z, t.view, t.projection, viewport,
                       window[i][0], window[i][1], window[i][2]))
      return 0.0;
  const double span = window[0][window_coordinate] - window[1][window_coordinate];
  const double units = 1.0 / span;
  return std::isfinite(units) ? units : 0.0;
}

}  // namespace

ModelingTransform::ModelingTransform() { model.set_identity(); }

ModelingTransform::ModelingTransform(const Point3d& rotation_value,
                                     const Point3d& orientation_value, const Point3d& scale_value,
                                     const Point3d& position_value, const Point3d& anchor_value,
                                     const Offset2d& position_2d_value,
                                     const Offset2d& anchor_2d_value, const Matrix4d& view_value,
                                     const Matrix4d& projection_value,
                                     TSize2D<int> render_size_value, TSize2D<int> comp_size_value)
    : rotation(rotation_value),
      orientation(orientation_value),
      scale(scale_value),
      position(position_value),
      anchor(anchor_value),
      position_2d(position_2d_value),
      anchor_2d(anchor_2d_value),
      view(view_value),
      projection(projection_value),
      render_size(render_size_value),
      comp_size(comp_size_value) {
  const Matrix4d m = layer_to_world_3d(*this);

  // The camera's x and y axes in world space are the first two columns of
  // the view matrix.
  Vec3f origin, camera_x, camera_y;
  origin.init_from_doubles(m.m[12], m.m[13], m.m[14]);
  camera_x.init_from_doubles(view.m[0], view.m[4], view.m[8]);
  camera_y.init_from_doubles(view.m[1], view.m[5], view.m[9]);
  const double sx = world_units_per_pixel(origin, camera_x, 0, *this);
  const double sy = world_units_per_pixel(origin, camera_y, 1, *this);

  const Vec3f p = scaled(camera_x, sx * position_2d[0]) + scaled(camera_y, sy * position_2d[1]);
  const Vec3f a = scaled(camera_x, sx * anchor_2d[0]) + scaled(camera_y, sy * anchor_2d[1]);

  // model = M × translate(-a) × translate(p): the finished 3D layer moves in
  // the camera's image plane.
  Matrix4d image_plane;
  image_plane.set_identity();
  image_plane.translate(p.x, p.y, p.z);
  image_plane.translate(-a.x, -a.y, -a.z);
  image_plane.multiply(m, model);
}

}  // namespace tolvek
