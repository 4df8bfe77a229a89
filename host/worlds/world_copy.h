#pragma once
// One world's rectangle into another's, scaled to fit, converting the depth:
// nearest pixels, or bilinear sampling for the high-quality copy. A null
// rectangle is the whole world.
#include "sdk/pf_world.h"

namespace fxhost {

// False when a rectangle lies outside its world.
bool copy_world(const PF_EffectWorld& src, PF_EffectWorld& dst, const PF_Rect* src_rect,
                const PF_Rect* dst_rect, bool high_quality);

}  // namespace fxhost
