#pragma once
// The world the host lends the effect for its result: one rectangle of the
// layer's output at one depth, in memory the host owns. A real host reuses
// frame memory, so a new world starts with leftover bytes, never zeros: an
// effect that leaves part of it unwritten shows that part as garbage.
#include <cstdint>
#include <memory>

#include "host/worlds/world_pixels.h"
#include "sdk/pf_world.h"

namespace fxhost {

class OutputWorld {
 public:
  static constexpr std::uint8_t kLeftoverByte = 0xCD;

  // `rect` in layer pixels: the world's origin is its top-left corner.
  // Throws std::bad_alloc when there is no memory for its pixels.
  OutputWorld(const PF_Rect& rect, int depth, PF_RationalScale pixel_aspect);
  OutputWorld(const OutputWorld&) = delete;
  OutputWorld& operator=(const OutputWorld&) = delete;

  int depth() const { return depth_; }
  A_long width() const { return world_.width; }
  A_long height() const { return world_.height; }
  // The world handed to the effect; it stays at this address.
  PF_EffectWorld* lend() { return &world_; }
  const PF_EffectWorld& world() const { return world_; }

  // One pixel's channels alpha, red, green, blue as 0 to 1 (16-bit white is
  // the host's 32768).
  PF_PixelFloat pixel(A_long x, A_long y) const;

 private:
  int depth_;
  // Allocated without throwing, as the layers' pixels are.
  std::unique_ptr<std::uint8_t[]> bytes_;
  PF_EffectWorld world_{};
};

}  // namespace fxhost
