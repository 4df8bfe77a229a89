#pragma once
// The host's fast blur: three passes of a box of the given radius (rounded to
// whole pixels) across and then down, which looks Gaussian, at any depth. The
// edge pixels extend outward. Straight-alpha worlds are blurred premultiplied
// so that transparent colour does not bleed in.
#include "sdk/pf_world.h"

namespace fxhost {

void fast_blur(PF_EffectWorld& world, double radius, PF_ModeFlags mode);

}  // namespace fxhost
