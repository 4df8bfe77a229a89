/*
 * Maps a world's pixel format to a depth, and converts single pixels between that depth's storage
 * and four floats. at locates a pixel's bytes from rowbytes and the depth's channel width.
 * read_pixel divides 8- and 16-bit channels by their maximum and copies float channels unchanged,
 * and write_pixel does the reverse. Callers pass the depth from world_depth so that reads and
 * writes agree on layout.
 */
#include "host/worlds/world_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fxhost {

int world_depth(const PF_EffectWorld& world) {
  switch (world.pixel_format) {
    case PF_PixelFormat_ARGB32:
      return 8;
    case PF_PixelFormat_ARGB64:
      return 16;
    case PF_PixelFormat_ARGB128:
      return 32;
    default:
      // An unnamed format yields only 16 or 8, by the deep flag, and never 32.
      return world.world_flags & PF_WorldFlag_DEEP ? 16 : 8;
  }
}

int channel_bytes(int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : 4; }

namespace {
std::uint8_t* at(const PF_EffectWorld& world, int depth, A_long x, A_long y) {
  // Rows are stepped by rowbytes, not width, so row padding is honoured. Widening to ptrdiff_t
  // before multiplying keeps large offsets out of A_long arithmetic.
  return static_cast<std::uint8_t*>(world.data) + std::ptrdiff_t(y) * world.rowbytes +
         std::ptrdiff_t(x) * 4 * channel_bytes(depth);
}
}  // namespace

FloatPixel read_pixel(const PF_EffectWorld& world, int depth, A_long x, A_long y) {
  const std::uint8_t* p = at(world, depth, x, y);
  FloatPixel out{};
  for (int c = 0; c < 4; ++c) {
    if (depth == 8) {
      out[c] = p[c] / float(PF_MAX_CHAN8);
    } else if (depth == 16) {
      A_u_short v = 0;
      // memcpy reads the 16-bit channel without assuming the bytes are aligned.
      std::memcpy(&v, p + 2 * c, 2);
      out[c] = v / float(PF_MAX_CHAN16);
    } else {
      std::memcpy(&out[c], p + 4 * c, 4);
    }
  }
  return out;
}

void write_pixel(PF_EffectWorld& world, int depth, A_long x, A_long y, const FloatPixel& pixel) {
  std::uint8_t* p = at(world, depth, x, y);
  for (int c = 0; c < 4; ++c) {
    // Only the integer branches use the clamped value. For example, 0.5 at 8 bits becomes
    // lround(127.5) = 128. The float branch stores pixel[c] itself, so float worlds keep values
    // outside 0 to 1.
    const double clamped = std::clamp(double(pixel[c]), 0.0, 1.0);
    if (depth == 8) {
      p[c] = static_cast<std::uint8_t>(std::lround(clamped * PF_MAX_CHAN8));
    } else if (depth == 16) {
      const auto v = static_cast<A_u_short>(std::lround(clamped * PF_MAX_CHAN16));
      std::memcpy(p + 2 * c, &v, 2);
    } else {
      std::memcpy(p + 4 * c, &pixel[c], 4);
    }
  }
}

}  // namespace fxhost
