#pragma once
// The host's downsample factor of one axis as the record keeps it; a scale
// without a denominator counts as full resolution.
#include "sdk/pf_basic.h"

namespace tolvek {

inline float downsample_factor(PF_RationalScale scale) {
  return scale.den != 0 ? static_cast<float>(scale.num) / static_cast<float>(scale.den) : 1.0f;
}

}  // namespace tolvek
