#pragma once
// A layer's pixels as the host holds them (colour premultiplied by alpha as in
// the host's worlds, channels 0 to 1, alpha first) and as the effect sees them: a world
// of 8-bit, 16-bit or float channels, made once per depth.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/pf_world.h"

namespace fxhost {

class LayerPixels {
 public:
  // `argb`: width * height pixels of four floats, row by row from the top.
  LayerPixels(A_long width, A_long height, std::vector<float> argb);
  // Every pixel the same; made only for the depths the effect asks for.
  static std::shared_ptr<LayerPixels> filled(A_long width, A_long height, const PF_PixelFloat& c);

  A_long width() const { return width_; }
  A_long height() const { return height_; }

  // A world of this depth (8, 16 or 32) over pixels the object keeps for as
  // long as it lives; the effect may read it, not write it. Throws
  // std::bad_alloc when there is no memory for them.
  PF_EffectWorld world(int depth) const;
  // The same at a render's lower resolution, as a compositing host hands a
  // layer then: each side scaled and rounded up (`downsampled`), each pixel
  // the mean of the full-size pixels it covers.
  PF_EffectWorld world(int depth, const PF_RationalScale& x, const PF_RationalScale& y) const;

 private:
  LayerPixels(A_long width, A_long height, const PF_PixelFloat& fill);
  std::unique_ptr<LayerPixels> scaled_down(const PF_RationalScale& x,
                                           const PF_RationalScale& y) const;

  A_long width_, height_;
  std::vector<float> argb_;  // empty when filled
  PF_PixelFloat fill_{};
  mutable std::mutex mutex_;
  // Allocated without throwing, so that a layer too large for the memory is
  // refused as such also where a throwing allocation would end the process.
  mutable std::map<int, std::unique_ptr<std::uint8_t[]>> converted_;
  // By the factors' numerators and denominators, x then y.
  mutable std::map<std::array<A_long, 4>, std::unique_ptr<LayerPixels>> scaled_;
};

}  // namespace fxhost
