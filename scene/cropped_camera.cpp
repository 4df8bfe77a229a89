/*
 * Wraps a camera so that its projection is followed by a clip-space scale and shift that map one
 * window of the full frame onto the whole target. Every other query forwards to the wrapped
 * camera, including jitter and lens offsets. crop_camera returns the camera unchanged for a whole
 * window or a non-positive size, so only a real sub-window gets the wrapper.
 */
#include "scene/cropped_camera.h"

namespace tolvek {
namespace {

class CroppedCamera final : public IVirtualCameraParameters {
 public:
  CroppedCamera(std::shared_ptr<IVirtualCameraParameters> inner, const FrameWindow& window)
      : inner_(std::move(inner)), window_(window) {}

  Matrix4d get_view_matrix() const override { return inner_->get_view_matrix(); }
  Matrix4d get_inverse_view_matrix() const override { return inner_->get_inverse_view_matrix(); }
  // The inner projection is read on each call, so jitter added to the inner camera shows up in the
  // cropped projection.
  Matrix4d get_projection_matrix() const override {
    // Clip x' = sx x + tx w maps the window's pixel range onto -1..1.
    const double sx = static_cast<double>(window_.full_width) / window_.width;
    const double sy = static_cast<double>(window_.full_height) / window_.height;
    Matrix4d crop;
    crop.set_identity();
    crop.m[0] = sx;
    crop.m[5] = sy;
    // The shift sends the window's left edge to -1. Take full_width 1000, x 250 and width 500: sx
    // is 2 and the shift is 2 - 1 - 1 = 0. Full-frame clip -0.5 (pixel 250) then becomes -1, and
    // 0.5 (pixel 750) becomes 1.
    crop.m[12] = sx - 2.0 * window_.x / window_.width - 1.0;
    crop.m[13] = sy - 2.0 * window_.y / window_.height - 1.0;
    Matrix4d out;
    crop.multiply(inner_->get_projection_matrix(), out);
    return out;
  }
  double get_zoom() const override { return inner_->get_zoom(); }
  // Sizes stay those of the inner camera's full frame, not the window's.
  double get_width() const override { return inner_->get_width(); }
  double get_height() const override { return inner_->get_height(); }
  TSize2D<std::int32_t> get_render_size() const override { return inner_->get_render_size(); }
  bool is_orthographic() const override { return inner_->is_orthographic(); }
  double get_near_plane() const override { return inner_->get_near_plane(); }
  double get_far_plane() const override { return inner_->get_far_plane(); }
  double get_extra_value_a() const override { return inner_->get_extra_value_a(); }
  double get_extra_value_b() const override { return inner_->get_extra_value_b(); }
  std::int64_t get_extra_value_c() const override { return inner_->get_extra_value_c(); }
  std::shared_ptr<IVirtualCameraParameters> clone() const override {
    // The copy forwards to its own clone of the inner camera, not to the original inner camera.
    return std::make_shared<CroppedCamera>(inner_->clone(), window_);
  }
  void add_pixel_jitter(double dx, double dy) override { inner_->add_pixel_jitter(dx, dy); }
  double get_pixel_jitter_x() const override { return inner_->get_pixel_jitter_x(); }
  double get_pixel_jitter_y() const override { return inner_->get_pixel_jitter_y(); }
  void add_lens_offset(double dx, double dy) override { inner_->add_lens_offset(dx, dy); }
  double get_lens_offset_x() const override { return inner_->get_lens_offset_x(); }
  double get_lens_offset_y() const override { return inner_->get_lens_offset_y(); }
  double get_focus_distance() const override { return inner_->get_focus_distance(); }
  double get_blur_level() const override { return inner_->get_blur_level(); }
  double get_pixel_aspect() const override { return inner_->get_pixel_aspect(); }

 private:
  std::shared_ptr<IVirtualCameraParameters> inner_;
  FrameWindow window_;
};

}  // namespace

std::shared_ptr<IVirtualCameraParameters> crop_camera(
    std::shared_ptr<IVirtualCameraParameters> camera, const FrameWindow& window) {
  // A zero or negative width or height would be a divisor in the scale, so such windows also get
  // the camera back unwrapped.
  if (window.is_whole() || window.width <= 0 || window.height <= 0) return camera;
  return std::make_shared<CroppedCamera>(std::move(camera), window);
}

}  // namespace tolvek
