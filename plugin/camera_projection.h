#pragma once
// The composition camera's projection for one view sample.
#include <cstdint>

#include "surface/matrix4d.h"
#include "surface/size2d.h"

namespace tolvek {

struct CameraProjectionInputs {
  bool orthographic = false;
  // The composition's width and height and pixel aspect.
  double width = 0.0;
  double height = 0.0;
  double pixel_aspect = 1.0;
  // Lens offset for depth-of-field samples, in the focus plane's units.
  double lens_offset_x = 0.0;
  double lens_offset_y = 0.0;
  // Sub-pixel jitter for antialiasing, in render pixels.
  double pixel_jitter_x = 0.0;
  double pixel_jitter_y = 0.0;
  double near_plane = 0.0;
  double far_plane = 0.0;
  TSize2D<std::int32_t> render_size;
  double focus_distance = 1.0;
  double zoom = 1.0;
};

// An orthographic box of W × A by H, or a frustum whose window at distance
// zoom is the composition, shifted by the jitter (in render pixels) and by
// the lens offset scaled back from the focus plane to the near plane.
Matrix4d make_camera_projection(const CameraProjectionInputs& in);

}  // namespace tolvek
