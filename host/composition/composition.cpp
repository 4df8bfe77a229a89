/*
 * Derives the host's clock from the frame rate, says which layer kinds carry pixels or aim at a
 * point, and scales a layer side for downsampling.
 */
#include "host/composition/composition.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace fxhost {

namespace {
// A whole frame rate counts in frames; any other in thousandths of a frame.
struct Clock {
  A_u_long scale;
  A_long step;
};
Clock clock_of(double fps) {
  // A whole rate counts in frames: 25 fps gives scale 25, step 1.
  if (fps == std::floor(fps)) return {static_cast<A_u_long>(fps), 1};
  // Example: 29.97 gives 29970; its gcd with 1000 is 10, so scale 2997 and step 100. 23.976 gives
  // 23976, gcd 8, so scale 2997 and step 125.
  const long scale = std::lround(fps * 1000);
  const long divisor = std::gcd(scale, 1000L);
  return {static_cast<A_u_long>(scale / divisor), static_cast<A_long>(1000 / divisor)};
}
}  // namespace

A_u_long Composition::time_scale() const { return clock_of(fps).scale; }
A_long Composition::time_step() const { return clock_of(fps).step; }

bool has_pixels(LayerKind kind) { return kind != LayerKind::kCamera && kind != LayerKind::kLight; }

bool aims(const Layer& layer) {
  switch (layer.kind) {
    case LayerKind::kCamera:
      return layer.camera == CameraKind::kTwoNode;
    case LayerKind::kLight:
      // Spot and parallel lights, like a two-node camera, point at a point of interest. Every
      // other layer does not.
      return layer.light == AEGP_LightType_SPOT || layer.light == AEGP_LightType_PARALLEL;
    default:
      return false;
  }
}

A_long downsampled(A_long size, const PF_RationalScale& scale) {
  // Computed in 64 bits so that size times numerator cannot overflow. Adding den - 1 before
  // dividing rounds up: 1001 at 1/2 gives 501, and 1 at 1/4 gives 1.
  const std::int64_t scaled = std::int64_t(size) * scale.num;
  const std::int64_t den = scale.den;
  return static_cast<A_long>((scaled + den - 1) / den);
}

}  // namespace fxhost
