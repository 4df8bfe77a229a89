#pragma once
// The effect layer's pixels as a window shows them, alone over transparency:
// each window pixel shows the source pixel under its centre.
#include "host/composition/layer_pixels.h"
#include "host/drawing/rgba_image.h"
#include "host/window/window_view.h"

namespace fxhost {

RgbaImage layer_in_window(const LayerPixels& layer, const WindowView& view);

}  // namespace fxhost
