/*
 * project_point takes a point through model-view and projection, rejects clip w below epsilon and
 * maps the rest to window coordinates. The frustum and ortho helpers multiply a projection matrix
 * onto `m` from the right (m = m × F), so it applies after m. ProjectionContext caches model ×
 * view and its inverse. Its projections return a sentinel point when a projection fails.
 */
#include "surface/projection.h"

#include <limits>

namespace {

// w = 0 fails, and so does negative w, which with the frustum matrix means a point behind the eye.
constexpr double kMinClipW = std::numeric_limits<double>::epsilon();  // 2^-52

Vec3f project_or_fail(const Vec3f& p, const Matrix4d& model_view, const Matrix4d& projection,
                      const Viewport& viewport) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  Vec3f window;
  if (project_point(p.x, p.y, p.z, model_view, projection, viewport, x, y, z)) {
    window.init_from_doubles(x, y, z);
  } else {
    // On failure, x and y are 0 and z is −FLT_MAX.
    window.init(0.0f, 0.0f, -std::numeric_limits<float>::max());
  }
  return window;
}

}  // namespace

bool project_point(double x, double y, double z, const Matrix4d& model_view,
                   const Matrix4d& projection, const Viewport& viewport, double& window_x,
                   double& window_y, double& window_z) {
  const Vec4d clip = projection.transform_vec4(model_view.transform_point_homogeneous({x, y, z}));
  // Written so that a NaN w fails too instead of reaching the caller.
  if (!(clip.w >= kMinClipW)) return false;
  // Normalised device coordinates run from −1 to 1. For example, x / w = 0 with a viewport of
  // width 1920 at origin 0 gives 960.
  window_x = (clip.x / clip.w * 0.5 + 0.5) * viewport[2] + viewport[0];
  window_y = (clip.y / clip.w * 0.5 + 0.5) * viewport[3] + viewport[1];
  // Depth goes from [−1, 1] to [0, 1], without the viewport offset.
  window_z = (clip.z / clip.w + 1.0) * 0.5;
  return true;
}

void multiply_frustum(double left, double right, double bottom, double top, double near, double far,
                      Matrix4d& m) {
  Matrix4d f;
  f.m[0] = 2.0 * near / (right - left);
  f.m[5] = 2.0 * near / (top - bottom);
  f.m[8] = (right + left) / (right - left);
  f.m[9] = (top + bottom) / (top - bottom);
  f.m[10] = -(far + near) / (far - near);
  // Element (2, 3) makes clip w = −z, so only points with negative eye-space z get positive w.
  f.m[11] = -1.0;
  f.m[14] = -2.0 * far * near / (far - near);
  // `out = other × this` makes this m × F: the projection runs after the transforms already in m.
  f.multiply(m, m);
}

void multiply_ortho(double left, double right, double bottom, double top, double near, double far,
                    Matrix4d& m) {
  Matrix4d f;
  f.m[0] = 2.0 / (right - left);
  f.m[5] = 2.0 / (top - bottom);
  f.m[10] = -2.0 / (far - near);
  f.m[12] = -(right + left) / (right - left);
  f.m[13] = -(top + bottom) / (top - bottom);
  f.m[14] = -(far + near) / (far - near);
  // w stays 1, so an orthographic point never fails the w test for finite values.
  f.m[15] = 1.0;
  f.multiply(m, m);
}

ProjectionContext::ProjectionContext(const Matrix4d& layer_to_world,
                                     const Matrix4d& world_to_camera,
                                     const Matrix4d& camera_projection,
                                     tolvek::TSize2D<int> viewport_size)
    : model(layer_to_world),
      view(world_to_camera),
      projection(camera_projection),
      viewport{0, 0, viewport_size.width, viewport_size.height} {
  // model × view: with row vectors, the layer-to-world transform applies first.
  view.multiply(model, model_view);
  // A singular model-view leaves the unscaled adjugate here.
  model_view.get_inverse(inverse_model_view);
}

Vec3f ProjectionContext::project_point_with_view(const Vec3f& p) const {
  // Only the view is used, so p must already be in world space.
  return project_or_fail(p, view, projection, viewport);
}

Vec3f ProjectionContext::project_point_with_model_view(const Vec3f& p) const {
  return project_or_fail(p, model_view, projection, viewport);
}

Vec3f ProjectionContext::transform_by_inverse(const Vec3f& p) const {
  // No division by w. This is exact only for affine model-view matrices.
  const Point3d q = inverse_model_view.transform_point(Point3d{p.x, p.y, p.z});
  Vec3f result;
  result.init_from_doubles(q.x, q.y, q.z);
  return result;
}
