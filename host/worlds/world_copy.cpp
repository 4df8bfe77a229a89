/*
 * Copies a rectangle of one world into a rectangle of another, scaling by the ratio of their sizes
 * and converting depth through FloatPixel reads and writes. copy_world turns null rectangles into
 * whole worlds with whole_or and rejects any rectangle that inside finds out of bounds. It then
 * walks every destination pixel, maps that pixel's centre into the source rectangle, and samples
 * either the nearest source pixel or, for the high-quality copy, bilinear's blend of four
 * neighbours.
 */
#include "host/worlds/world_copy.h"

#include <algorithm>
#include <cmath>

#include "host/worlds/world_pixels.h"

namespace fxhost {

namespace {

PF_Rect whole_or(const PF_EffectWorld& world, const PF_Rect* rect) {
  return rect ? *rect : PF_Rect{0, 0, world.width, world.height};
}

bool inside(const PF_EffectWorld& world, const PF_Rect& r) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
         r.right <= world.width && r.bottom <= world.height;
}

FloatPixel bilinear(const PF_EffectWorld& src, int depth, const PF_Rect& r, double x, double y) {
  // Subtracting 0.5 turns the mapped centre back into pixel-index space. The clamp keeps every tap
  // inside r, so edge pixels repeat rather than read past the rectangle.
  const double fx = std::clamp(x - 0.5, double(r.left), double(r.right - 1));
  const double fy = std::clamp(y - 0.5, double(r.top), double(r.bottom - 1));
  const A_long x0 = A_long(fx), y0 = A_long(fy);
  // On the rectangle's last column or row, x1 or y1 equals x0 or y0, and the blend reduces to that
  // one pixel.
  const A_long x1 = std::min(x0 + 1, r.right - 1), y1 = std::min(y0 + 1, r.bottom - 1);
  const double tx = fx - x0, ty = fy - y0;
  const FloatPixel a = read_pixel(src, depth, x0, y0), b = read_pixel(src, depth, x1, y0);
  const FloatPixel c = read_pixel(src, depth, x0, y1), d = read_pixel(src, depth, x1, y1);
  FloatPixel out{};
  for (int i = 0; i < 4; ++i)
    out[i] = float((a[i] * (1 - tx) + b[i] * tx) * (1 - ty) + (c[i] * (1 - tx) + d[i] * tx) * ty);
  return out;
}

}  // namespace

bool copy_world(const PF_EffectWorld& src, PF_EffectWorld& dst, const PF_Rect* src_rect,
                const PF_Rect* dst_rect, bool high_quality) {
  const PF_Rect s = whole_or(src, src_rect), d = whole_or(dst, dst_rect);
  if (!inside(src, s) || !inside(dst, d)) return false;
  // An empty source rectangle copies nothing but still reports success. An empty destination falls
  // through, and the loops below run zero times.
  if (s.right == s.left || s.bottom == s.top) return true;
  const int src_depth = world_depth(src), dst_depth = world_depth(dst);
  // The max keeps an empty destination from dividing by zero. Example: a source 200 wide into a
  // destination 100 wide gives sx = 2, so destination x = d.left samples at u = s.left + 1.0.
  const double sx = double(s.right - s.left) / std::max<A_long>(1, d.right - d.left);
  const double sy = double(s.bottom - s.top) / std::max<A_long>(1, d.bottom - d.top);
  for (A_long y = d.top; y < d.bottom; ++y)
    for (A_long x = d.left; x < d.right; ++x) {
      // Pixel centres map onto pixel centres.
      const double u = s.left + (x - d.left + 0.5) * sx, v = s.top + (y - d.top + 0.5) * sy;
      // The nearest path truncates u and v to the source pixel containing them. The min holds the
      // index to the rectangle's last column and row.
      const FloatPixel p = high_quality
                               ? bilinear(src, src_depth, s, u, v)
                               : read_pixel(src, src_depth, std::min(A_long(u), s.right - 1),
                                            std::min(A_long(v), s.bottom - 1));
      write_pixel(dst, dst_depth, x, y, p);
    }
  return true;
}

}  // namespace fxhost
