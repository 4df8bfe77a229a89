/*
 * Allocates the output world's pixels, fills in the PF_EffectWorld that describes them, and reads
 * a pixel back as 0-to-1 floats. Rows are packed with no padding, so rowbytes is width times four
 * channels times the channel size.
 */
#include "host/render/output_world.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "host/worlds/world_pixels.h"

namespace fxhost {

OutputWorld::OutputWorld(const PF_Rect& rect, int depth, PF_RationalScale pixel_aspect)
    : depth_(depth) {
  if (depth != 8 && depth != 16 && depth != 32)
    throw std::invalid_argument("no world of depth " + std::to_string(depth));
  const std::size_t channel = std::size_t(channel_bytes(depth));
  if (rect.right < rect.left || rect.bottom < rect.top)
    throw std::invalid_argument("an inverted output rectangle");
  world_.width = rect.right - rect.left;
  world_.height = rect.bottom - rect.top;
  // Example: a 10-pixel-wide rectangle at 16 bits has rowbytes 10 * 4 * 2 = 80.
  world_.rowbytes = static_cast<A_long>(std::size_t(world_.width) * 4 * channel);
  const std::size_t size = std::size_t(world_.rowbytes) * std::size_t(world_.height);
  // At least one byte is allocated so a zero-sized rectangle still gets a buffer; its world then
  // carries null data.
  bytes_.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(1, size)]);
  if (!bytes_) throw std::bad_alloc();
  std::memset(bytes_.get(), kLeftoverByte, size);
  world_.data = size > 0 ? bytes_.get() : nullptr;
  world_.extent_hint = {0, 0, world_.width, world_.height};
  world_.origin_x = rect.left;
  world_.origin_y = rect.top;
  world_.pix_aspect_ratio = pixel_aspect;
  // Only a 16-bit world carries the deep flag; the float world is told apart by its pixel format.
  world_.world_flags = PF_WorldFlag_WRITEABLE | (depth == 16 ? PF_WorldFlag_DEEP : 0);
  world_.pixel_format = depth == 8    ? PF_PixelFormat_ARGB32
                        : depth == 16 ? PF_PixelFormat_ARGB64
                                      : PF_PixelFormat_ARGB128;
}

PF_PixelFloat OutputWorld::pixel(A_long x, A_long y) const {
  if (x < 0 || y < 0 || x >= world_.width || y >= world_.height)
    throw std::out_of_range("no pixel there");
  const std::uint8_t* at = bytes_.get() + std::size_t(y) * std::size_t(world_.rowbytes) +
                           std::size_t(x) * 4 * channel_bytes(depth_);
  float c[4];
  for (int i = 0; i < 4; ++i) {
    if (depth_ == 8) {
      c[i] = at[i] / float(PF_MAX_CHAN8);
    } else if (depth_ == 16) {
      A_u_short v;
      std::memcpy(&v, at + 2 * i, 2);
      // 16-bit white is 32768, so 32768 reads as 1.0 and 16384 as 0.5.
      c[i] = v / float(PF_MAX_CHAN16);
    } else {
      std::memcpy(&c[i], at + 4 * i, 4);
    }
  }
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace fxhost
