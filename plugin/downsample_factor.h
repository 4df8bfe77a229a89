#pragma once
// The host's downsample factor of one axis as the record keeps it; a scale
// without a denominator counts as full resolution.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "sdk/pf_basic.h"

namespace tolvek {

inline float downsample_factor(PF_RationalScale scale) {
  return scale.den != 0 ? static_cast<float>(scale.num) / static_cast<float>(scale.den) : 1.0f;
}

// `size` render pixels in full-resolution pixels: divided by the factor and
// truncated. Worked in whole numbers, so that a whole multiple stays whole
// (in single precision 8 divided by a seventh falls just short of 56 and
// truncates to 55). A factor that is not positive counts as full
// resolution.
inline std::int32_t full_resolution(std::int32_t size, PF_RationalScale scale) {
  if (scale.den == 0 || scale.num <= 0) return size;
  const std::int64_t full = std::int64_t(size) * std::int64_t(scale.den) / scale.num;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      full, std::numeric_limits<std::int32_t>::lowest(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace tolvek
