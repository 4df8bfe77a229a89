#pragma once
// The camera the renderers see the scene through: the composition's camera
// from the host, or a light's view for its shadow map. The order of the
// operations binds every implementation.
#include <cstdint>
#include <memory>

#include "surface/matrix4d.h"
#include "surface/size2d.h"

namespace tolvek {

class IVirtualCameraParameters {
 public:
  virtual ~IVirtualCameraParameters() = default;

  // World to eye.
  virtual Matrix4d get_view_matrix() const = 0;
  // Eye to world; elements 12 to 14 are the eye position.
  virtual Matrix4d get_inverse_view_matrix() const = 0;
  // For the jitter and lens offset added so far: call it after adding them.
  virtual Matrix4d get_projection_matrix() const = 0;
  // In composition pixels.
  virtual double get_zoom() const = 0;
  // The composition's width and height.
  virtual double get_width() const = 0;
  virtual double get_height() const = 0;
  // The composition's size in render pixels.
  virtual TSize2D<std::int32_t> get_render_size() const = 0;
  virtual bool is_orthographic() const = 0;
  virtual double get_near_plane() const = 0;
  virtual double get_far_plane() const = 0;
  // Fixed answers that keep their places; nothing reads them.
  virtual double get_extra_value_a() const = 0;
  virtual double get_extra_value_b() const = 0;
  virtual std::int64_t get_extra_value_c() const = 0;
  // An independent copy with the jitter and lens offset of this one.
  virtual std::shared_ptr<IVirtualCameraParameters> clone() const = 0;
  virtual void add_pixel_jitter(double dx, double dy) = 0;
  virtual double get_pixel_jitter_x() const = 0;
  virtual double get_pixel_jitter_y() const = 0;
  virtual void add_lens_offset(double dx, double dy) = 0;
  virtual double get_lens_offset_x() const = 0;
  virtual double get_lens_offset_y() const = 0;
  virtual double get_focus_distance() const = 0;
  virtual double get_blur_level() const = 0;
  // The composition's pixel aspect.
  virtual double get_pixel_aspect() const = 0;
};

}  // namespace tolvek
