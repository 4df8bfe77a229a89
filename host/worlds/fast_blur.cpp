/*
 * Blurs a world in place through a float copy of its pixels. The pixels are read, premultiplied
 * when straight, box-filtered three times across every row and then down every column, and written
 * back. Each box pass keeps a running sum over a window of 2r + 1 pixels.
 */
#include "host/worlds/fast_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/worlds/world_pixels.h"

namespace fxhost {

namespace {

constexpr int kPasses = 3;

// One box pass over `count` pixels `stride` floats apart, in place; `line`
// is scratch of `count` pixels.
void box_line(float* first, std::ptrdiff_t stride, A_long count, A_long r,
              std::vector<FloatPixel>& line) {
  // Copied out first because the loop below writes over pixels it still has to subtract.
  for (A_long i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) line[i][c] = first[i * stride + c];
  const auto clamped = [&](A_long i) -> const FloatPixel& {
    // Indices past either end repeat the end pixel.
    return line[i < 0 ? 0 : i >= count ? count - 1 : i];
  };
  double sum[4] = {};
  for (A_long i = -r; i <= r; ++i)
    for (int c = 0; c < 4; ++c) sum[c] += clamped(i)[c];
  const double width = 2.0 * r + 1.0;
  for (A_long i = 0; i < count; ++i) {
    for (int c = 0; c < 4; ++c) {
      first[i * stride + c] = static_cast<float>(sum[c] / width);
      // Slides the window on by one pixel. Example: r = 1 over 0, 0, 3 gives 0, 1, 2.
      sum[c] += clamped(i + r + 1)[c] - clamped(i - r)[c];
    }
  }
}

}  // namespace

void fast_blur(PF_EffectWorld& world, double radius, PF_ModeFlags mode) {
  // Example: 2.5 becomes 3; 0.4 becomes 0, which leaves the world unchanged, as NaN and infinity
  // do.
  const A_long r = std::isfinite(radius) ? A_long(std::lround(radius)) : 0;
  if (r < 1 || world.width <= 0 || world.height <= 0 || !world.data) return;
  const int depth = world_depth(world);
  const A_long w = world.width, h = world.height;
  std::vector<float> pixels(std::size_t(w) * std::size_t(h) * 4);
  for (A_long y = 0; y < h; ++y)
    for (A_long x = 0; x < w; ++x) {
      FloatPixel p = read_pixel(world, depth, x, y);
      // Channel 0 is alpha, and the colour channels are multiplied by it.
      if (mode == PF_MF_Alpha_STRAIGHT)
        for (int c = 1; c < 4; ++c) p[c] *= p[0];
      std::copy(p.begin(), p.end(), &pixels[(std::size_t(y) * w + x) * 4]);
    }
  // One scratch line, long enough for a row or a column.
  std::vector<FloatPixel> line(std::size_t(w > h ? w : h));
  for (int pass = 0; pass < kPasses; ++pass) {
    for (A_long y = 0; y < h; ++y) box_line(&pixels[std::size_t(y) * w * 4], 4, w, r, line);
    for (A_long x = 0; x < w; ++x)
      box_line(&pixels[std::size_t(x) * 4], std::ptrdiff_t(w) * 4, h, r, line);
  }
  for (A_long y = 0; y < h; ++y)
    for (A_long x = 0; x < w; ++x) {
      const float* at = &pixels[(std::size_t(y) * w + x) * 4];
      FloatPixel p{at[0], at[1], at[2], at[3]};
      // Zero alpha is left undivided.
      if (mode == PF_MF_Alpha_STRAIGHT && p[0] > 0)
        for (int c = 1; c < 4; ++c) p[c] /= p[0];
      write_pixel(world, depth, x, y, p);
    }
}

}  // namespace fxhost
