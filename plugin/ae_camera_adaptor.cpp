#include "plugin/ae_camera_adaptor.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "plugin/camera_projection.h"

namespace tolvek {
namespace {

// World to eye. The host's camera looks along its +z, the renderers' eye
// along -z, so z changes sign; an orthographic view keeps no depth offset,
// its near and far planes lie on both sides of the camera. Non-square
// composition pixels are then undone: a world point is first shifted by
// (A - 1) × W / 2 along x, then its x is divided by A.
Matrix4d make_view(const AECameraWrapper& camera) {
  Matrix4d view = camera.world_to_camera;
  for (int element : {2, 6, 10, 14}) view.m[element] = -view.m[element];
  if (camera.orthographic) view.m[14] = 0.0;
  const double a = camera.pixel_aspect;
  view.scale(1.0 / a, 1.0, 1.0);
  view.translate((a - 1.0) * 0.5 * camera.comp_width, 0.0, 0.0);
  return view;
}

}  // namespace

AECameraAdaptor::AECameraAdaptor(const AECameraWrapper& wrapper)
    : wrapper_(wrapper),
      view_(make_view(wrapper)),
      width_(wrapper.comp_width),
      height_(wrapper.comp_height),
      render_size_(wrapper.render_size) {
  view_.get_inverse(inverse_view_);
  get_projection_matrix();
}

Matrix4d AECameraAdaptor::get_projection_matrix() const {
  CameraProjectionInputs in;
  in.orthographic = wrapper_.orthographic;
  in.width = width_;
  in.height = height_;
  in.pixel_aspect = wrapper_.pixel_aspect;
  in.lens_offset_x = lens_x_;
  in.lens_offset_y = lens_y_;
  in.pixel_jitter_x = jitter_x_;
  in.pixel_jitter_y = jitter_y_;
  in.near_plane = get_near_plane();
  in.far_plane = get_far_plane();
  in.render_size = render_size_;
  in.focus_distance = wrapper_.focus_distance;
  in.zoom = wrapper_.zoom;
  projection_ = make_camera_projection(in);
  return projection_;
}

// Two pixels before the eye, but never more than a hundredth of the zoom: a
// composition's own camera stands 1.39 times its width from the layer, so in
// one a pixel or a few across a fixed plane two pixels out would cut away a
// sheet that lies in plain view before the camera.
double AECameraAdaptor::get_near_plane() const {
  return wrapper_.orthographic ? -100000.0 : std::min(2.0, wrapper_.zoom * 0.01);
}

double AECameraAdaptor::get_far_plane() const { return wrapper_.orthographic ? 100000.0 : 40000.0; }

std::shared_ptr<IVirtualCameraParameters> AECameraAdaptor::clone() const {
  return std::make_shared<AECameraAdaptor>(*this);
}

void AECameraAdaptor::add_pixel_jitter(double dx, double dy) {
  jitter_x_ += dx;
  jitter_y_ += dy;
}

void AECameraAdaptor::add_lens_offset(double dx, double dy) {
  lens_x_ += dx;
  lens_y_ += dy;
}

}  // namespace tolvek
