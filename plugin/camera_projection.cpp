/*
 * Builds the camera's projection matrix: an orthographic box, or a frustum shifted by the sample's
 * jitter and lens offset.
 */
#include "plugin/camera_projection.h"

#include "surface/projection.h"

namespace tolvek {

Matrix4d make_camera_projection(const CameraProjectionInputs& in) {
  const double w = in.width;
  const double h = in.height;
  const double a = in.pixel_aspect;
  const double n = in.near_plane;
  const double f = in.far_plane;
  Matrix4d projection;
  projection.set_identity();
  if (in.orthographic) {
    multiply_ortho(-w * a / 2.0, w * a / 2.0, -h / 2.0, h / 2.0, n, f, projection);
    return projection;
  }
  // The near-plane window's half-width. With w 1920, a 1, n 10 and zoom 960, tx is 10.
  const double tx = a * n * w / in.zoom * 0.5;
  const double ty = h * n / in.zoom * 0.5;
  // 2·tx / render width is one render pixel's width on the near plane, so the jitter moves the
  // window by whole or fractional pixels.
  const double cx = -(2.0 * a * in.pixel_jitter_x * tx / in.render_size.width +
                      in.lens_offset_x * n / in.focus_distance);
  const double cy = -(2.0 * in.pixel_jitter_y * ty / in.render_size.height +
                      in.lens_offset_y * n / in.focus_distance);
  multiply_frustum(cx - tx, cx + tx, cy - ty, cy + ty, n, f, projection);
  return projection;
}

}  // namespace tolvek
