/*
 * Wraps one shadow source's matrices in the general virtual-camera interface so the depth pass can
 * render from the light. Only the three matrix getters return data for the source. The view
 * inverse is computed once by the constructor, and the jitter and lens-offset setters discard
 * their input, so their getters stay zero.
 */
#pragma once
// The camera of one shadow source: the light's view and projection, with
// the fixed answers the depth pass never reads.

#include "scene/virtual_camera_parameters.h"

namespace tolvek {

class ShadowMapCamera final : public IVirtualCameraParameters {
 public:
  ShadowMapCamera(const Matrix4d& view, const Matrix4d& projection);
  ShadowMapCamera(const ShadowMapCamera&) = delete;
  ShadowMapCamera& operator=(const ShadowMapCamera&) = delete;

  Matrix4d get_view_matrix() const override { return view_; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view_; }
  Matrix4d get_projection_matrix() const override { return projection_; }
  double get_zoom() const override { return 1.0; }
  double get_width() const override { return 2.0; }
  double get_height() const override { return 2.0; }
  TSize2D<std::int32_t> get_render_size() const override { return {0, 0}; }
  // Also for parallel lights, whose box comes in the projection.
  bool is_orthographic() const override { return false; }
  double get_near_plane() const override { return 1.0; }
  double get_far_plane() const override { return 30000.0; }
  double get_extra_value_a() const override { return 0.0; }
  double get_extra_value_b() const override { return 100000.0; }
  std::int64_t get_extra_value_c() const override { return 0; }
  // Returns no copy; with copying also deleted, the camera cannot be duplicated.
  std::shared_ptr<IVirtualCameraParameters> clone() const override { return nullptr; }
  void add_pixel_jitter(double, double) override {}
  double get_pixel_jitter_x() const override { return 0.0; }
  double get_pixel_jitter_y() const override { return 0.0; }
  void add_lens_offset(double, double) override {}
  double get_lens_offset_x() const override { return 0.0; }
  double get_lens_offset_y() const override { return 0.0; }
  double get_focus_distance() const override { return 1000.0; }
  double get_blur_level() const override { return 100.0; }
  double get_pixel_aspect() const override { return 1.0; }

 private:
  // No member changes the three matrices after construction, so the stored inverse stays in step
  // with view_.
  Matrix4d view_;
  Matrix4d inverse_view_;
  Matrix4d projection_;
};

}  // namespace tolvek
