#pragma once
// A composition that one footage layer, "Plate", fills at its origin, every
// pixel of it given by a function; a test adds the cameras and lights it
// wants.
#include <functional>
#include <memory>
#include <vector>

#include "host/composition/layer_defaults.h"

// The layer's pixel at (x, y), row 0 at the top, as the host holds it
// (colour premultiplied by alpha).
using PixelAt = std::function<PF_PixelFloat(A_long x, A_long y)>;

inline fxhost::Composition plate_composition(A_long width, A_long height, int depth,
                                             const PixelAt& pixel_at) {
  fxhost::Composition comp;
  comp.width = width;
  comp.height = height;
  comp.depth = depth;
  fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kFootage, "Plate");
  std::vector<float> argb;
  for (A_long y = 0; y < height; ++y)
    for (A_long x = 0; x < width; ++x) {
      const PF_PixelFloat p = pixel_at(x, y);
      argb.insert(argb.end(), {p.alpha, p.red, p.green, p.blue});
    }
  layer.pixels = std::make_shared<fxhost::LayerPixels>(width, height, std::move(argb));
  comp.layers.push_back(layer);
  return comp;
}
