/*
 * Wraps a copy of an AECameraWrapper as the renderers' IVirtualCameraParameters. The constructor
 * computes the view and its inverse once. The projection is rebuilt from the snapshot, the
 * composition size and the accumulated jitter and lens offsets on every get_projection_matrix
 * call, so offsets added with add_pixel_jitter or add_lens_offset take effect on the next call.
 * clone copies the whole state, offsets included.
 */
#pragma once
// The renderers' camera made from a snapshot of the composition's camera:
// the view with the pixel-aspect correction, and a projection that follows
// the jitter and lens offset added for each view sample.
#include "plugin/ae_camera_wrapper.h"
#include "scene/virtual_camera_parameters.h"

namespace tolvek {

class AECameraAdaptor : public IVirtualCameraParameters {
 public:
  explicit AECameraAdaptor(const AECameraWrapper& wrapper);

  Matrix4d get_view_matrix() const override { return view_; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view_; }
  Matrix4d get_projection_matrix() const override;
  double get_zoom() const override { return wrapper_.zoom; }
  double get_width() const override { return width_; }
  double get_height() const override { return height_; }
  TSize2D<std::int32_t> get_render_size() const override { return render_size_; }
  bool is_orthographic() const override { return wrapper_.orthographic; }
  double get_near_plane() const override;
  double get_far_plane() const override;
  // The three extra values ignore the camera and always return 0, 1000000 and 0.
  double get_extra_value_a() const override { return 0.0; }
  double get_extra_value_b() const override { return 1000000.0; }
  std::int64_t get_extra_value_c() const override { return 0; }
  std::shared_ptr<IVirtualCameraParameters> clone() const override;
  // Both add_ methods accumulate: each call adds to the running total, and nothing here resets it.
  void add_pixel_jitter(double dx, double dy) override;
  double get_pixel_jitter_x() const override { return jitter_x_; }
  double get_pixel_jitter_y() const override { return jitter_y_; }
  void add_lens_offset(double dx, double dy) override;
  double get_lens_offset_x() const override { return lens_x_; }
  double get_lens_offset_y() const override { return lens_y_; }
  double get_focus_distance() const override { return wrapper_.focus_distance; }
  double get_blur_level() const override { return wrapper_.blur_level; }
  double get_pixel_aspect() const override { return wrapper_.pixel_aspect; }

 private:
  // Held by value, so the adaptor does not depend on the wrapper it was built from.
  AECameraWrapper wrapper_;
  Matrix4d view_;
  Matrix4d inverse_view_;
  // Rewritten by every get_projection_matrix.
  mutable Matrix4d projection_;
  double width_;
  double height_;
  // Copied from the wrapper at construction and passed to every projection.
  TSize2D<std::int32_t> render_size_;
  double jitter_x_ = 0.0;
  double jitter_y_ = 0.0;
  double lens_x_ = 0.0;
  double lens_y_ = 0.0;
};

}  // namespace tolvek
