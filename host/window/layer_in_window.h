#pragma once
// The effect layer's pixels as a window shows them, alone over transparency:
// each window pixel shows the source pixel under its centre.
#include "host/composition/layer_pixels.h"
#include "host/drawing/rgba_image.h"
#include "host/window/window_view.h"
#include "sdk/pf_basic.h"

namespace fxhost {

// The effect layer's output as the host holds it: its pixels, the pixel of
// the layer (at the render's resolution) the first of them stands for, which
// is left of or above the layer's corner when the effect renders beyond it,
// and the render's pixels per layer pixel each way (its downsampling).
struct LayerOutput {
  const LayerPixels& pixels;
  PF_Point origin{0, 0};
  double per_pixel_x = 1, per_pixel_y = 1;
};

RgbaImage layer_in_window(const LayerOutput& output, const WindowView& view);

}  // namespace fxhost
