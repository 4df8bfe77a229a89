/*
 * Samples the effect's output at each window pixel's centre into a window-sized picture that
 * starts fully transparent, turning the host's premultiplied ARGB into straight RGBA.
 */
#include "host/window/layer_in_window.h"

#include <algorithm>
#include <cmath>

namespace fxhost {

namespace {
// The host keeps colour premultiplied; pictures have it straight.
std::uint8_t unpremultiplied(std::uint8_t colour, std::uint8_t alpha) {
  // Called only with nonzero alpha; the cap keeps colour above alpha at 255. Example: colour 64 at
  // alpha 128 gives 127.5, which rounds to 128.
  return static_cast<std::uint8_t>(std::lround(std::min(255.0, colour * 255.0 / alpha)));
}
}  // namespace

RgbaImage layer_in_window(const LayerOutput& output, const WindowView& view) {
  RgbaImage picture{view.width(), view.height(), {}};
  picture.pixels.assign(std::size_t(picture.width) * picture.height * 4, 0);
  const PF_EffectWorld world = output.pixels.world(8);
  const auto* bytes = static_cast<const std::uint8_t*>(world.data);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const auto source = view.frame_to_source({x + 0.5, y + 0.5});
      if (!source) continue;
      // Source point to render pixel: scale by the downsampling, then shift by the origin.
      // Example: x 10.3 at 0.5 per pixel gives floor(5.15) = 5, and an origin.h of -2 makes u 7.
      const double u = std::floor(source->x * output.per_pixel_x) - output.origin.h;
      const double v = std::floor(source->y * output.per_pixel_y) - output.origin.v;
      if (u < 0 || v < 0 || u >= world.width || v >= world.height) continue;
      const std::uint8_t* argb = bytes + std::size_t(v) * world.rowbytes + std::size_t(u) * 4;
      // Fully transparent pixels stay zero, which also keeps unpremultiplied from dividing by
      // zero.
      if (argb[0] == 0) continue;
      std::uint8_t* rgba = picture.pixels.data() + (std::size_t(y) * picture.width + x) * 4;
      for (int c = 0; c < 3; ++c) rgba[c] = unpremultiplied(argb[c + 1], argb[0]);
      rgba[3] = argb[0];
    }
  return picture;
}

}  // namespace fxhost
