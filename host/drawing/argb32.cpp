/*
 * Converts between straight RGBA bytes and Cairo's premultiplied ARGB32 word, rounding to nearest
 * each way.
 */
#include "host/drawing/argb32.h"

namespace fxhost {

namespace {
std::uint32_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
  // Rounds to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  return (channel * alpha + 127u) / 255u;
}
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  // Going back, 100 at alpha 128 gives (25500 + 64) / 128 = 199. A channel above its alpha is
  // clamped to 255.
  const std::uint32_t c = (channel * 255u + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(c > 255u ? 255u : c);
}
}  // namespace

std::uint32_t premultiplied_argb32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   std::uint8_t alpha) {
  return std::uint32_t{alpha} << 24 | premultiply(red, alpha) << 16 |
         premultiply(green, alpha) << 8 | premultiply(blue, alpha);
}

std::array<std::uint8_t, 4> straight_rgba(std::uint32_t argb32) {
  const std::uint32_t alpha = argb32 >> 24;
  if (alpha == 0) return {0, 0, 0, 0};
  return {unpremultiply(argb32 >> 16 & 0xFF, alpha), unpremultiply(argb32 >> 8 & 0xFF, alpha),
          unpremultiply(argb32 & 0xFF, alpha), static_cast<std::uint8_t>(alpha)};
}

}  // namespace fxhost
