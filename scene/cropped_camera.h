#pragma once
// A camera that sees one window of another camera's frame at the same
// scale: the projection is followed by a shift and a stretch of clip space,
// so that a smaller target receives exactly the pixels the window holds in
// the full frame.

#include <memory>

#include "scene/virtual_camera_parameters.h"

namespace tolvek {

// A window of the full frame in pixels, measured from its first row as GL
// draws it (the host's top row).
struct FrameWindow {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int full_width = 0;
  int full_height = 0;

  bool is_whole() const { return x == 0 && y == 0 && width == full_width && height == full_height; }
};

// The camera itself for a whole window, else a cropped view of it.
std::shared_ptr<IVirtualCameraParameters> crop_camera(
    std::shared_ptr<IVirtualCameraParameters> camera, const FrameWindow& window);

}  // namespace tolvek
