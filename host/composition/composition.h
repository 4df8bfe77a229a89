#pragma once
// The composition that holds the effect's layer: its size, pixel aspect,
// frame rate and length, render depth and downsampling, and its layers,
// topmost first.
#include <cstddef>
#include <string>
#include <vector>

#include "host/composition/layer.h"
#include "sdk/pf_basic.h"

namespace fxhost {

struct Composition {
  std::string name = "Composition";
  A_long width = 1920, height = 1080;
  A_Ratio pixel_aspect{1, 1};
  double fps = 25;
  A_long frames = 50;
  int depth = 8;
  PF_RationalScale downsample_x{1, 1}, downsample_y{1, 1};
  std::vector<Layer> layers;
  std::size_t effect_layer = 0;

  // The host's clock for this frame rate: a frame lasts time_step units of
  // 1 / time_scale seconds.
  A_u_long time_scale() const;
  A_long time_step() const;
};

// A layer's side of `size` pixels at the render's resolution: scaled, and
// rounded up so that a layer of any size keeps at least a pixel, as a
// rectangle shrunk keeps all it covered.
A_long downsampled(A_long size, const PF_RationalScale& scale);

}  // namespace fxhost
